/*
 * Turns compacted history items into the maps the list view draws, and works out the keys and
 * colours that go with them. historyListRows walks the items in order and makes a separator or a
 * pill of each; a pill's content is nested by historyLineRows and historySegmentRows, which pass a
 * path down to tell the parts of one entry apart. Pills from an earlier run are reused through a
 * cache that the caller owns and hands in again. Colours go their own way, from a side to an
 * accent, a container and a tint, which is then blended over the scheme's surface.
 */
#include "game_scene/views/scene_history_pills.h"

#include <QSet>

#include <algorithm>

#include "game_scene/views/scene_badges.h"
#include "localization/game_texts.h"

namespace zelk::online::game_scene::views {
namespace {

using engine::GameLogSegmentType;

const QString keyField = QStringLiteral("key");

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// sideOfName in scene_history_style.cpp reads these names back, so the two must agree. The empty
// text for none is read as none there.
QString sideName(SceneHistorySide side) {
  switch (side) {
    case SceneHistorySide::viewer:
      return QStringLiteral("viewer");
    case SceneHistorySide::opponent:
      return QStringLiteral("opponent");
    case SceneHistorySide::none:
      break;
  }
  return {};
}

QString childPath(const QString& prefix, qsizetype index) {
  return prefix.isEmpty() ? QString::number(index) : prefix + u'-' + QString::number(index);
}

bool isLight(const ZelkColorScheme& scheme) { return scheme.brightness == ColorSchemeBrightness::light; }

}  // namespace

// The checks for empty ids keep an entry with an empty player id from being taken for a player who
// is not known yet. If both ids were equal, the viewer would win.
SceneHistorySide historySide(const SceneHistoryLogEntry& entry, const std::string& viewerPlayerId,
                             const std::string& opponentPlayerId) {
  if (!entry.playerId) return SceneHistorySide::none;
  if (!viewerPlayerId.empty() && *entry.playerId == viewerPlayerId) return SceneHistorySide::viewer;
  if (!opponentPlayerId.empty() && *entry.playerId == opponentPlayerId) return SceneHistorySide::opponent;
  return SceneHistorySide::none;
}

// Keeps the hue and fixes the lightness, so accents of different brightness give containers of
// equal lightness. The viewer's blue has a saturation of about 0.83, which becomes about 0.60.
QColor historyContainerForAccent(QColor accent, bool light) {
  const float saturation = std::clamp(0.72F * accent.hslSaturationF(), 0.0F, 1.0F);
  return QColor::fromHslF(accent.hslHueF(), saturation, light ? 0.82F : 0.24F);
}

// No value means no tint; historyPillColor then falls back to the plain surface.
std::optional<SceneHistoryAccent> historyPlayerColors(SceneHistorySide side, bool light) {
  if (side == SceneHistorySide::none) return std::nullopt;
  const QColor accent =
      QColor::fromRgba(side == SceneHistorySide::viewer ? historyViewerAccent : historyOpponentAccent);
  return SceneHistoryAccent{accent, historyContainerForAccent(accent, light)};
}

// With a container from historyContainerForAccent both saturations agree but for rounding; the
// larger one matters when a caller passes a more saturated container. The tint lies a little
// closer to middle lightness than the container: 0.78 against 0.82 in light schemes, 0.28 against
// 0.24 in dark ones.
QColor historyTintColor(QColor accent, QColor container, bool light) {
  const float saturation =
      std::clamp(std::max(container.hslSaturationF(), 0.72F * accent.hslSaturationF()), 0.0F, 1.0F);
  return QColor::fromHslF(accent.hslHueF(), saturation, light ? 0.78F : 0.28F);
}

// Blending with the base, rather than using the tint alone, lets a pill still vary with the
// scheme's surface.
QColor historyBubbleColor(QColor accent, QColor container, bool light, QColor base) {
  return lerpColor(base, historyTintColor(accent, container, light), historyTintStrength);
}

QColor historyPillColor(SceneHistorySide side, const ZelkColorScheme& scheme) {
  const QColor base = schemeSurfaceContainerHighest(scheme);
  const auto colors = historyPlayerColors(side, isLight(scheme));
  if (!colors) return base;
  return historyBubbleColor(colors->accent, colors->container, isLight(scheme), base);
}

// Deeper nesting gets a stronger border: depth 1 gives 0.40, depth 2 gives 0.46 and depth 4 gives
// 0.58. Depth 0 counts as 1.
QColor historyNestedBorderColor(int depth, const ZelkColorScheme& scheme) {
  const double alpha = std::min(0.34 + 0.06 * std::clamp(depth, 1, 4), 0.62);
  return colorWithAlpha(scheme.secondary, alpha);
}

// Names the drawn object and may repeat when a turn comes back; the list tells its rows apart by
// the "key" field, which uniqueKey makes.
QString historyTurnSeparatorKey(std::int64_t turn) {
  return QStringLiteral("game-scene-history-turn-separator-") + QString::number(turn);
}

QString historyPillKey(std::int64_t sequence) {
  return QStringLiteral("game-scene-history-pill-") + QString::number(sequence);
}

// Entry 12 with path "0-1" gives a key ending in "12-0-1".
QString historyStepPillKey(std::int64_t sequence, const QString& path) {
  return QStringLiteral("game-scene-history-step-pill-") + QString::number(sequence) + u'-' + path;
}

// A card without a public id is named by its text instead, so it still gets a key.
QString historyCardMentionKey(std::int64_t sequence, const QString& path, const engine::GameLogSegment& segment) {
  return QStringLiteral("game-scene-history-card-mention-") + QString::number(sequence) + u'-' + path + u'-' +
         fromStd(segment.publicCardId.value_or(segment.text));
}

// Entry 12, path "0-1" and card "abc" give "history:12:0-1:abc". The path keeps two mentions of
// the same card in one entry apart.
QString historyPreviewKey(std::int64_t sequence, const QString& path, const std::string& publicCardId) {
  return QStringLiteral("history:") + QString::number(sequence) + u':' + path + u':' + fromStd(publicCardId);
}

QVariantMap historyCardPreview(const QString& previewKey, const QString& publicCardId, const QString& label) {
  return {{QStringLiteral("sceneCardId"), previewKey},
          {QStringLiteral("cardId"), publicCardId},
          {QStringLiteral("label"), label}};
}

QVariantList historySegmentRows(const SceneHistoryLogEntry& entry,
                                const engine::ImmutableList<engine::GameLogSegment>& segments,
                                const QString& pathPrefix) {
  QVariantList rows;
  const auto shown = shownGameLogSegments(segments);
  rows.reserve(static_cast<qsizetype>(shown.size()));
  for (std::size_t index = 0; index < shown.size(); ++index) {
    const auto& segment = shown[index];
    // The index counts the shown segments, not the ones passed in, so paths follow what the view
    // draws.
    const QString path = childPath(pathPrefix, static_cast<qsizetype>(index));
    const bool card = segment.type == GameLogSegmentType::card;
    // A card without a public id keeps its card look and key, but its empty previewKey makes the
    // panel ignore hovering.
    const bool previewable = card && segment.publicCardId.has_value();
    rows.push_back(QVariantMap{
        {QStringLiteral("text"), fromStd(segment.text)},
        {QStringLiteral("card"), card},
        {keyField, card ? historyCardMentionKey(entry.sequence, path, segment) : QString()},
        {QStringLiteral("previewKey"),
         previewable ? historyPreviewKey(entry.sequence, path, *segment.publicCardId) : QString()},
        {QStringLiteral("cardId"), previewable ? fromStd(*segment.publicCardId) : QString()},
    });
  }
  return rows;
}

QVariantList historyLineRows(const SceneHistoryLogEntry& entry,
                             const engine::ImmutableList<engine::GameLogLine>& lines, const QString& pathPrefix,
                             int depth) {
  QVariantList rows;
  rows.reserve(static_cast<qsizetype>(lines.size()));
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const auto& line = lines[index];
    const QString path = childPath(pathPrefix, static_cast<qsizetype>(index));
    rows.push_back(QVariantMap{
        {QStringLiteral("path"), path},
        {QStringLiteral("depth"), depth},
        {keyField, depth > 0 ? historyStepPillKey(entry.sequence, path) : QString()},
        {QStringLiteral("segments"), historySegmentRows(entry, line.segments, path)},
        {QStringLiteral("children"), historyLineRows(entry, line.children, path, depth + 1)},
    });
  }
  return rows;
}

namespace {

// Fills either lines or segments, never both: an entry with lines leaves its own segments out. The
// row has no "key" yet, since that depends on the other rows and is added by historyListRows.
QVariantMap historyPillRow(const SceneHistoryLogEntry& entry, SceneHistorySide side) {
  const bool hasLines = !entry.lines.empty();
  return {{QStringLiteral("kind"), QStringLiteral("pill")},
          {QStringLiteral("objectKey"), historyPillKey(entry.sequence)},
          {QStringLiteral("sequence"), QVariant::fromValue(entry.sequence)},
          {QStringLiteral("side"), sideName(side)},
          {QStringLiteral("alignEnd"), side == SceneHistorySide::viewer},
          {QStringLiteral("text"), shownGameLogText(entry.text)},
          {QStringLiteral("hasLines"), hasLines},
          {QStringLiteral("segments"), hasLines ? QVariantList() : historySegmentRows(entry, entry.segments, QString())},
          {QStringLiteral("lines"),
           hasLines ? historyLineRows(entry, normalizedDisplayLines(entry.lines), QString(), 0) : QVariantList()}};
}

// The first user of a base gets it bare and later ones a counter: "separator-3", then
// "separator-3-1", then "separator-3-2". The result depends on the order of the items, so the same
// items in the same order get the same keys.
QString uniqueKey(QSet<QString>& used, const QString& base) {
  QString key = base;
  for (int copy = 1; used.contains(key); ++copy) key = base + u'-' + QString::number(copy);
  used.insert(key);
  return key;
}

}  // namespace

std::vector<QVariantMap> historyListRows(const std::vector<SceneHistoryItem>& items, const std::string& viewerPlayerId,
                                         const std::string& opponentPlayerId, SceneHistoryRowCache* cache) {
  std::vector<QVariantMap> rows;
  rows.reserve(items.size());
  QSet<QString> used;
  used.reserve(static_cast<qsizetype>(items.size()));
  // Collects just the pills of this run, so entries that left the list drop out of the cache. The
  // caller's cache is replaced at the very end and stays whole if something throws on the way.
  SceneHistoryRowCache renewed;
  for (const auto& item : items) {
    if (item.kind == SceneHistoryItem::Kind::separator) {
      rows.push_back({{keyField, uniqueKey(used, QStringLiteral("separator-") + QString::number(item.turn))},
                      {QStringLiteral("kind"), QStringLiteral("separator")},
                      {QStringLiteral("objectKey"), historyTurnSeparatorKey(item.turn)},
                      {QStringLiteral("turn"), QVariant::fromValue(item.turn)}});
      continue;
    }
    const auto& entry = item.entry;
    const auto side = historySide(entry, viewerPlayerId, opponentPlayerId);
    QVariantMap row;
    if (cache != nullptr) {
      const auto held = cache->pills.find(entry.sequence);
      // The sequence alone is not enough: an entry may come back with other content, or change
      // side once the players are known, and then its row has to be made anew.
      if (held != cache->pills.end() && held->second.side == side && held->second.entry == entry) {
        row = held->second.row;
      }
    }
    // An empty map can stand for a miss because historyPillRow fills its fields for any entry.
    if (row.isEmpty()) row = historyPillRow(entry, side);
    const QString key = uniqueKey(used, QStringLiteral("pill-") + QString::number(entry.sequence));
    // A row left as it was shares its data with the list's, which keeps the diff cheap.
    if (row.value(keyField).toString() != key) row.insert(keyField, key);
    // Stored with its key already set, so the next run finds the key in place and need not touch
    // the row. If a sequence occurs twice, the later pill is the one kept.
    if (cache != nullptr) renewed.pills.insert_or_assign(entry.sequence, SceneHistoryRowCache::Pill{entry, side, row});
    rows.push_back(std::move(row));
  }
  if (cache != nullptr) *cache = std::move(renewed);
  return rows;
}

}  // namespace zelk::online::game_scene::views
