#pragma once

// The history records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_history_entries.h"

#include <QColor>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "theme/color_scheme.h"

namespace zelk::online::game_scene::views {

inline constexpr QRgb historyViewerAccent = 0xFF2563EB;
inline constexpr QRgb historyOpponentAccent = 0xFFDC2626;
inline constexpr double historyTintStrength = 0.8;
inline constexpr double historyGap = 6;

// Whose entry a pill shows: the viewer's are tinted blue and sit at the end,
// the opponent's red, the rest (system entries, plain events) untinted.
enum class SceneHistorySide { none, viewer, opponent };

struct SceneHistoryAccent {
  QColor accent;
  QColor container;
};

[[nodiscard]] SceneHistorySide historySide(const SceneHistoryLogEntry& entry, const std::string& viewerPlayerId,
                                           const std::string& opponentPlayerId);
[[nodiscard]] std::optional<SceneHistoryAccent> historyPlayerColors(SceneHistorySide side, bool isLight);
[[nodiscard]] QColor historyContainerForAccent(QColor accent, bool isLight);
[[nodiscard]] QColor historyTintColor(QColor accent, QColor container, bool isLight);
[[nodiscard]] QColor historyBubbleColor(QColor accent, QColor container, bool isLight, QColor base);
[[nodiscard]] QColor historyPillColor(SceneHistorySide side, const ZelkColorScheme& scheme);
// Depths past four share the border of depth four.
[[nodiscard]] QColor historyNestedBorderColor(int depth, const ZelkColorScheme& scheme);

[[nodiscard]] QString historyTurnSeparatorKey(std::int64_t turn);
[[nodiscard]] QString historyPillKey(std::int64_t sequence);
[[nodiscard]] QString historyStepPillKey(std::int64_t sequence, const QString& path);
[[nodiscard]] QString historyCardMentionKey(std::int64_t sequence, const QString& path,
                                            const engine::GameLogSegment& segment);
[[nodiscard]] QString historyPreviewKey(std::int64_t sequence, const QString& path, const std::string& publicCardId);
// The preview of a card mention: never refused, since the preview panel
// decides what to show for a card the catalogue lacks.
[[nodiscard]] QVariantMap historyCardPreview(const QString& previewKey, const QString& publicCardId,
                                             const QString& label);

// What one pill draws, for the view: "segments" are maps of text, card, key,
// previewKey and cardId; "lines" are maps of path, depth, key, segments and
// children. Texts stay plain: they come from the log, not from the program.
[[nodiscard]] QVariantList historySegmentRows(const SceneHistoryLogEntry& entry,
                                              const engine::ImmutableList<engine::GameLogSegment>& segments,
                                              const QString& pathPrefix);
[[nodiscard]] QVariantList historyLineRows(const SceneHistoryLogEntry& entry,
                                           const engine::ImmutableList<engine::GameLogLine>& lines,
                                           const QString& pathPrefix, int depth);
// The pill rows already made, by sequence: an entry that came back unchanged
// reuses its row, so a longer log costs only its new entries.
struct SceneHistoryRowCache {
  struct Pill {
    SceneHistoryLogEntry entry;
    SceneHistorySide side = SceneHistorySide::none;
    QVariantMap row;
  };
  std::unordered_map<std::int64_t, Pill> pills;
};

// The list rows of the compacted items, each keyed uniquely for the list even
// when a turn comes back after a later one. The cache, when given, is renewed
// with the pills of these items.
[[nodiscard]] std::vector<QVariantMap> historyListRows(const std::vector<SceneHistoryItem>& items,
                                                       const std::string& viewerPlayerId,
                                                       const std::string& opponentPlayerId,
                                                       SceneHistoryRowCache* cache = nullptr);

}  // namespace zelk::online::game_scene::views
