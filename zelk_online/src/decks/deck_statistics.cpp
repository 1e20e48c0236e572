/*
 * Computes what the statistics panel of a deck shows: counters, types, attributes and searcher
 * chances, and the sizes at which they fit. The free functions calculate from their arguments
 * alone. DeckStatsPanelModel::rebuild runs them on the selected deck whenever the deck state
 * reports a change and stores the results as lists for the views. It also keeps the typed entries,
 * from which gridLayout and chipScale later work, so their answers belong to the last rebuild.
 */
#include "decks/deck_statistics.h"

#include "decks/deck_builder_layout.h"
#include "decks/decks_screen_state.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zelk::online::decks {

namespace detail {
namespace {

QString statsText(const std::string& text) { return QString::fromStdString(text); }

const QRegularExpression& statsCounterTag() {
  static const QRegularExpression pattern(QStringLiteral(R"(\[\s*counter\s*\])"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

// Null stands both for an unknown id and for an entry without a card, so callers need one test.
const cards::TidewakeCard* statsCard(const cards::TidewakeCardsById& cardsById, const std::string& id) {
  const auto found = cardsById.find(id);
  return found != cardsById.end() ? found->second.get() : nullptr;
}

// The bucket a card's copies go to, or none.
const char* statsCounterBucket(const cards::TidewakeCard& card) {
  // A character goes by its printed counter, where "-" counts as 0. Text that is no number, or a
  // value without a bucket such as 500, leaves the card out of the counter statistics.
  if (const auto* character = dynamic_cast<const cards::CharacterCard*>(&card)) {
    const QString text = statsText(character->counter()).trimmed();
    if (text == QStringLiteral("-")) return "0";
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) return nullptr;
    if (value == 0) return "0";
    if (value == 1000) return "1000";
    if (value == 2000) return "2000";
    return nullptr;
  }
  // An event has a bucket of its own if its effect carries the [Counter] tag, in any case and with
  // spaces allowed inside the brackets. Other events join the cards without a counter.
  if (card.category() == cards::CardCategory::event)
    return statsCounterTag().match(statsText(card.effect())).hasMatch() ? "event" : "0";
  if (card.category() == cards::CardCategory::stage) return "0";
  return nullptr;
}

// The leader and the cards are asked for separately, so a card of the other kind gives null and is
// not counted in the wrong pass.
const std::vector<std::string>* statsAttributesOf(const cards::TidewakeCard& card, bool leaderOnly) {
  if (leaderOnly) {
    const auto* leader = dynamic_cast<const cards::LeaderCard*>(&card);
    return leader != nullptr ? &leader->attributes() : nullptr;
  }
  const auto* character = dynamic_cast<const cards::CharacterCard*>(&card);
  return character != nullptr ? &character->attributes() : nullptr;
}

QVariantList statsBreakdownList(const std::vector<DeckBreakdownEntry>& entries, const QString& title) {
  QVariantList list;
  for (const auto& entry : entries) {
    const QString name = statsText(entry.name);
    list.push_back(QVariantMap{{"name", name},
                               {"count", static_cast<qlonglong>(entry.count)},
                               {"key", "deck-stat-" + title.toLower() + "-" + name}});
  }
  return list;
}

}  // namespace
}  // namespace detail

std::vector<DeckCounterEntry> buildDeckCounterStats(const SavedDeck* deck, const cards::TidewakeCardsById& cardsById) {
  // The order here is the order in the result, and the keys must agree with the names
  // statsCounterBucket returns, or copies are dropped without notice.
  std::vector<DeckCounterEntry> entries{{"0", "0", 0, QColor::fromRgba(0xFFE85050)},
                                        {"1000", "1000", 0, QColor::fromRgba(0xFFF2D35E)},
                                        {"2000", "2000", 0, QColor::fromRgba(0xFF5FA8FF)},
                                        {"event", "Counter events", 0, QColor::fromRgba(0xFFA98CF5)}};
  if (deck == nullptr) return {};
  for (const auto& [id, copies] : deck->cards()) {
    const auto* card = detail::statsCard(cardsById, id);
    const char* bucket = card != nullptr ? detail::statsCounterBucket(*card) : nullptr;
    if (bucket == nullptr) continue;
    for (auto& entry : entries)
      if (entry.key == bucket) entry.count += copies;
  }
  // Empty buckets disappear, so the result may hold fewer entries than the list above, or none.
  std::erase_if(entries, [](const DeckCounterEntry& entry) { return entry.count <= 0; });
  return entries;
}

// The leader counts as one copy. A card adds its copies to each of its types, so three copies of a
// card with two types add 3 to both, and the counts can sum to more than the deck's size.
std::vector<DeckBreakdownEntry> buildDeckTypeStats(const SavedDeck* deck, const cards::TidewakeCardsById& cardsById) {
  if (deck == nullptr) return {};
  std::map<std::string, std::int64_t> counts;
  if (const auto* leader = detail::statsCard(cardsById, deck->leaderId()))
    for (const auto& type : leader->types()) counts[type] += 1;
  for (const auto& [id, copies] : deck->cards())
    if (const auto* card = detail::statsCard(cardsById, id))
      for (const auto& type : card->types()) counts[type] += copies;
  return sortedBreakdownEntries(counts);
}

std::vector<DeckBreakdownEntry> buildDeckAttributeStats(const SavedDeck* deck,
                                                        const cards::TidewakeCardsById& cardsById) {
  if (deck == nullptr) return {};
  std::map<std::string, std::int64_t> counts;
  if (const auto* leader = detail::statsCard(cardsById, deck->leaderId()))
    if (const auto* attributes = detail::statsAttributesOf(*leader, true))
      for (const auto& attribute : *attributes) counts[attribute] += 1;
  for (const auto& [id, copies] : deck->cards())
    if (const auto* card = detail::statsCard(cardsById, id))
      if (const auto* attributes = detail::statsAttributesOf(*card, false))
        for (const auto& attribute : *attributes) counts[attribute] += copies;
  return sortedBreakdownEntries(counts);
}

// Highest count first, equal counts by name without regard to case: b 2, A 2, c 5 becomes c, A, b.
// The lower-case name is made once per entry instead of in every comparison.
std::vector<DeckBreakdownEntry> sortedBreakdownEntries(const std::map<std::string, std::int64_t>& counts) {
  struct Keyed {
    QString lower;
    DeckBreakdownEntry entry;
  };
  std::vector<Keyed> keyed;
  for (const auto& [name, count] : counts) keyed.push_back({detail::statsText(name).toLower(), {name, count}});
  // Being stable, the sort leaves names that differ only in case in the map's order, so the result
  // does not vary between runs.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.entry.count != b.entry.count) return a.entry.count > b.entry.count;
    return a.lower < b.lower;
  });
  std::vector<DeckBreakdownEntry> entries;
  for (auto& item : keyed) entries.push_back(std::move(item.entry));
  return entries;
}

// The chances come in the deck's card order and are put in the card pool's cost order here. Cards
// that compare equal keep their deck order.
std::vector<SearcherHitChance> sortedSearcherHitChances(const SavedDeck* deck,
                                                        const cards::TidewakeCardsById& cardsById) {
  if (deck == nullptr) return {};
  auto chances = buildSearcherHitChances(*deck, cardsById);
  std::stable_sort(chances.begin(), chances.end(), [](const SearcherHitChance& a, const SearcherHitChance& b) {
    return detail::compareCardsForPool(*a.card, *b.card, CardPoolSortMode::cost, true) < 0;
  });
  return chances;
}

// One decimal place: 0.4567 becomes "45.7%".
QString formatSearcherProbability(double probability) {
  return QString::number(100 * probability, 'f', 1) + QLatin1Char('%');
}

// Gives "1 hit" for an exact count and "2+ hits" for that many or more.
QString searcherThresholdLabel(const SearcherHitThreshold& threshold) {
  return QString::number(threshold.hits) + (threshold.atLeast ? QStringLiteral("+") : QString()) +
         (threshold.hits == 1 ? QStringLiteral(" hit") : QStringLiteral(" hits"));
}

QString searcherThresholdLine(const SearcherHitChance& chance, const SearcherHitThreshold& threshold) {
  // A searcher that adds one card at most has the single threshold "1 or more", and its percentage
  // needs no label. With several thresholds each line is labelled, as in "1 hit: 30.0%".
  const bool alone = chance.thresholds.size() == 1 && threshold.atLeast && threshold.hits == 1;
  const QString percent = formatSearcherProbability(threshold.probability);
  return alone ? percent : searcherThresholdLabel(threshold) + QStringLiteral(": ") + percent;
}

// Estimates the width from name lengths, without font metrics. The entries are spread over three
// rows from eight entries on, two from four on, and otherwise one row each. Four names of 10
// characters are 138 each, so (552 + 24) / 2 = 288, and with the margin 324. The widest entry sets
// a lower bound.
double deckBreakdownPreferredWidth(const std::vector<DeckBreakdownEntry>& entries) {
  if (entries.empty()) return 300;
  double sum = 0;
  double widest = 0;
  for (const auto& entry : entries) {
    const double estimate = static_cast<double>(detail::statsText(entry.name).size()) * 8.4 + 54;
    sum += estimate;
    widest = std::max(widest, estimate);
  }
  const std::size_t n = entries.size();
  const double rows = n >= 8 ? 3 : (n >= 4 ? 2 : static_cast<double>(n));
  const double rowWidth = (sum + 8 * static_cast<double>(n - 1)) / rows;
  return std::clamp(std::max(widest, rowWidth) + 36, 300.0, 760.0);
}

// Room for 130 per searcher, 12 between neighbours and 36 around them: three need 390 + 24 + 36 =
// 450. No searchers count as one, which also keeps the subtraction below from going negative.
double searcherStatsPreferredWidth(std::size_t searchers) {
  const double n = static_cast<double>(std::max<std::size_t>(1, searchers));
  return std::max(260.0, 130 * n + 12 * (n - 1) + 36);
}

// Splits the room left after the spacing. Wishes that exceed it shrink in proportion; what they
// leave over is halved between both sides. With room for 600, wishes of 300 and 200 become 350 and
// 250, while 600 and 300 become 400 and 200.
NaturalStatsWidths naturalStatsWidths(double spacing, double leftPreferred, double available, double rightPreferred) {
  const double room = std::max(0.0, available - spacing);
  if (room <= 0) return {};
  double left = std::clamp(leftPreferred, 0.0, room);
  double right = std::clamp(rightPreferred, 0.0, room);
  if (left + right > room) {
    const double factor = room / (left + right);
    left *= factor;
    right *= factor;
  }
  const double extra = std::max(0.0, room - left - right) / 2;
  return {left + extra, right + extra};
}

// Finds the largest scale up to 1 at which both groups of chips, wrapped into lines, fit their own
// widths and the common height. One scale serves both, so the fuller group decides. Without room
// for chips the result is 0.
double sharedBreakdownContentScale(const std::vector<DeckBreakdownEntry>& types,
                                   const std::vector<DeckBreakdownEntry>& attributes, double typesWidth,
                                   double attributesWidth, double height, double pageScale,
                                   const DeckStatsTextMeasure& measure) {
  const double m = deckBuilderSpacingFactor * pageScale;
  const double s = pageScale;
  // Margins and title come off first and are not part of the search; only the chips shrink.
  const double chipHeight = std::max(0.0, height - 36 * m - measure.titleHeight() - 8 * m);
  const double typesRoom = std::max(0.0, typesWidth - 36 * m);
  const double attributesRoom = std::max(0.0, attributesWidth - 36 * m);
  if (chipHeight <= 0 || typesRoom <= 0 || attributesRoom <= 0) return 0;
  const double rowHeight = measure.chipRowHeight() + 14 * s;
  // Widths are measured once at full size and multiplied by each scale tried, so the text measure
  // is not called again during the search.
  const auto widths = [&](const std::vector<DeckBreakdownEntry>& entries) {
    std::vector<double> list;
    for (const auto& entry : entries)
      list.push_back(measure.chipWidth(entry.name + " (" + std::to_string(entry.count) + ")") + 24 * s);
    return list;
  };
  const auto typeWidths = widths(types);
  const auto attributeWidths = widths(attributes);
  // Fills lines from left to right like the wrapped view. With room for 100 and gaps of 8, chips
  // of 40, 40 and 30 take two lines: 88 fits, 126 does not.
  const auto groupFits = [&](const std::vector<double>& chips, double room, double c) {
    if (chips.empty()) return true;
    const double gap = 8 * s * c;
    int lines = 1;
    double line = 0;
    bool first = true;
    for (const double chip : chips) {
      const double width = chip * c;
      // Wrapping cannot help a single chip that is wider than the line, so this scale fails at
      // once.
      if (width > room) return false;
      if (!first && line + gap + width > room) {
        ++lines;
        line = width;
      } else {
        line += (first ? 0 : gap) + width;
      }
      first = false;
    }
    return lines * rowHeight * c + (lines - 1) * gap <= chipHeight;
  };
  const auto bothFit = [&](double c) {
    return groupFits(typeWidths, typesRoom, c) && groupFits(attributeWidths, attributesRoom, c);
  };
  if (bothFit(1)) return 1;
  double low = 0;
  double high = 1;
  // Each step halves the interval. The low end moves only to scales that fit, so returning it
  // cannot give one that is slightly too large; 32 steps leave a gap far below a pixel.
  for (int i = 0; i < 32; ++i) {
    const double middle = (low + high) / 2;
    (bothFit(middle) ? low : high) = middle;
  }
  return low;
}

// Tries every number of columns and keeps the one with the largest unit, in which all card
// measures are expressed. Width and height each limit the unit and the smaller limit counts: 312
// wide with 2 columns allows 312 / 2.4 = 130, which makes cards 150 wide with a gap of 12. An
// empty list is laid out as one searcher.
SearcherGridLayout searcherGridLayout(double width, double height, const std::vector<SearcherHitChance>& searchers) {
  const int n = std::max(1, static_cast<int>(searchers.size()));
  std::size_t lines = 1;
  // All cells get the height of the card with the most lines, so the rows stay even.
  for (const auto& searcher : searchers) lines = std::max(lines, searcher.thresholds.size());
  const double perUnitHeight = static_cast<double>(lines) * 22.0 / 130.0 + 1.5230769230489232;
  SearcherGridLayout best{.unit = 0, .columns = 1, .rows = n, .spacing = 0, .cardWidth = 0, .cardHeight = 0};
  for (int columns = 1; columns <= n; ++columns) {
    // Rounds up in whole numbers: 5 searchers in 2 columns need 3 rows.
    const int rows = (n + columns - 1) / columns;
    const double unit =
        std::min(width / (columns * 150.0 / 130.0 + (columns - 1) * 12.0 / 130.0),
                 height / (rows * perUnitHeight + (rows - 1) * 12.0 / 130.0));
    // On a tie the smaller number of columns stays, because the comparison is strict.
    if (unit > best.unit) best = {.unit = unit, .columns = columns, .rows = rows};
  }
  // Without width or height no arrangement beats 0, and the result is a layout of size zero.
  if (!(best.unit > 0)) return {.unit = 0, .columns = 1, .rows = n, .spacing = 0, .cardWidth = 0, .cardHeight = 0};
  best.spacing = best.unit * 12.0 / 130.0;
  best.cardWidth = best.unit * 150.0 / 130.0;
  best.cardHeight = best.unit * perUnitHeight;
  return best;
}

bool deckStatsContentIsWide(double availableWidth, double pageScale) {
  return availableWidth >= 760 * pageScale + tunedSpacing(14, pageScale);
}

// ---------------------------------------------------------------------------
// View model

DeckStatsPanelModel::DeckStatsPanelModel(QObject* parent) : QObject(parent) {}

QObject* DeckStatsPanelModel::deckStateObject() const { return state_.data(); }

// An object of another type casts to null and detaches the model just as null does. Setting the
// same state again does nothing and sends no signal.
void DeckStatsPanelModel::setDeckState(QObject* state) {
  auto* next = qobject_cast<DecksScreenState*>(state);
  if (next == state_) return;
  // Without this the former state would go on triggering rebuilds.
  if (state_) disconnect(state_, nullptr, this, nullptr);
  state_ = next;
  if (state_) connect(state_, &DecksScreenState::stateChanged, this, &DeckStatsPanelModel::rebuild);
  // Comes before the signal, so whoever reacts to deckStateChanged already reads the new deck's
  // numbers.
  rebuild();
  Q_EMIT deckStateChanged();
}

// Replaces all results together and announces them once at the end, so views do not see a mix of
// old and new. Without a state or a selected deck the lists come out empty and the signal is still
// sent.
void DeckStatsPanelModel::rebuild() {
  const SavedDeck* deck = state_ ? state_->selectedDeck() : nullptr;
  // Stands in for the card map when there is no state; being static, it outlives the reference
  // bound to it.
  static const cards::TidewakeCardsById noCards;
  const auto& cardsById = state_ ? state_->cardsById() : noCards;

  searcherChances_ = sortedSearcherHitChances(deck, cardsById);
  searchers_.clear();
  for (const auto& chance : searcherChances_) {
    const QString id = detail::statsText(chance.card->id());
    QVariantList lines;
    // The hit number tells the keys of one searcher apart. The ending "-plus" is on every key,
    // also where the line gives an exact count.
    for (const auto& threshold : chance.thresholds)
      lines.push_back(QVariantMap{{"key", "deck-searcher-stat-" + id + "-" + QString::number(threshold.hits) + "-plus"},
                                  {"text", searcherThresholdLine(chance, threshold)}});
    searchers_.push_back(QVariantMap{{"id", id},
                                     {"set", detail::statsText(chance.card->set())},
                                     {"name", detail::statsText(chance.card->name())},
                                     {"lines", lines}});
  }

  counters_.clear();
  counterTotal_ = 0;
  for (const auto& entry : buildDeckCounterStats(deck, cardsById)) {
    counters_.push_back(QVariantMap{{"key", detail::statsText(entry.key)},
                                    {"label", detail::statsText(entry.label)},
                                    {"count", static_cast<qlonglong>(entry.count)},
                                    {"color", entry.color}});
    // Sums the buckets, so cards that statsCounterBucket leaves out are missing from the total as
    // well.
    counterTotal_ += static_cast<int>(entry.count);
  }

  // Kept beside the lists for the views because chipScale needs the names and counts themselves.
  typeEntries_ = buildDeckTypeStats(deck, cardsById);
  attributeEntries_ = buildDeckAttributeStats(deck, cardsById);
  types_ = detail::statsBreakdownList(typeEntries_, QStringLiteral("Deck types"));
  attributes_ = detail::statsBreakdownList(attributeEntries_, QStringLiteral("Deck attributes"));
  Q_EMIT statsChanged();
}

QVariantMap DeckStatsPanelModel::naturalWidths(double spacing, double leftPreferred, double available,
                                               double rightPreferred) const {
  const auto widths = naturalStatsWidths(spacing, leftPreferred, available, rightPreferred);
  return {{"left", widths.left}, {"right", widths.right}};
}

// The number of searchers and their lines come from the last rebuild, so the layout has to be
// asked for again after statsChanged as well as after a resize.
QVariantMap DeckStatsPanelModel::gridLayout(double width, double height) const {
  const auto grid = searcherGridLayout(width, height, searcherChances_);
  return {{"unit", grid.unit},         {"columns", grid.columns},     {"rows", grid.rows},
          {"spacing", grid.spacing},   {"cardWidth", grid.cardWidth}, {"cardHeight", grid.cardHeight}};
}

double DeckStatsPanelModel::chipScale(double typesWidth, double attributesWidth, double height,
                                      double pageScale) const {
  // The section title and chip styles, as the views draw them.
  QFont title(fontFamily_);
  title.setPixelSize(16);
  title.setWeight(QFont::ExtraBold);
  QFont chip(fontFamily_);
  chip.setPixelSize(14);
  chip.setWeight(QFont::Bold);
  const QFontMetricsF titleMetrics(title);
  const QFontMetricsF chipMetrics(chip);
  // The functions refer to the local metrics, so the measure must not outlive this call; it is
  // used up before the return.
  const DeckStatsTextMeasure measure{
      .titleHeight = [&] { return titleMetrics.height(); },
      .chipRowHeight = [&] { return chipMetrics.height(); },
      .chipWidth = [&](const std::string& text) { return chipMetrics.horizontalAdvance(detail::statsText(text)); }};
  return sharedBreakdownContentScale(typeEntries_, attributeEntries_, typesWidth, attributesWidth, height, pageScale,
                                     measure);
}

// Passed on to the deck state; without one the call does nothing, and leaveCard behaves likewise.
void DeckStatsPanelModel::hoverCard(const QString& cardId) {
  if (state_) state_->hoverCard(cardId);
}

void DeckStatsPanelModel::leaveCard(const QString& cardId) {
  if (state_) state_->leaveCard(cardId);
}

}  // namespace zelk::online::decks
