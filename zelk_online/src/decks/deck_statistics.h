#pragma once

// The deck builder's statistics mode: the counter make-up, the types and the
// attributes of the selected deck, its searchers' hit chances as texts, and
// the panel's measures. Everything is recomputed from the deck and the card
// map whenever the page rebuilds; the view model hands it to the views.

#include "cards/tidewake_card.h"
#include "decks/deck_searcher_hit_chances.h"
#include "decks/saved_deck.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zelk::online::decks {

class DecksScreenState;

struct DeckCounterEntry {
  std::string key;
  std::string label;
  std::int64_t count = 0;
  QColor color;
  bool operator==(const DeckCounterEntry&) const = default;
};

struct DeckBreakdownEntry {
  std::string name;
  std::int64_t count = 0;
  bool operator==(const DeckBreakdownEntry&) const = default;
};

// Two widths side by side; both 0 when nothing fits.
struct NaturalStatsWidths {
  double left = 0;
  double right = 0;
};

struct SearcherGridLayout {
  double unit = 0;
  int columns = 1;
  int rows = 1;
  double spacing = 0;
  double cardWidth = 0;
  double cardHeight = 0;
};

// The texts a chip and a section title measure to, as the view draws them.
struct DeckStatsTextMeasure {
  std::function<double()> titleHeight;
  std::function<double()> chipRowHeight;
  std::function<double(const std::string& text)> chipWidth;
};

[[nodiscard]] std::vector<DeckCounterEntry> buildDeckCounterStats(const SavedDeck* deck,
                                                                  const cards::TidewakeCardsById& cardsById);
[[nodiscard]] std::vector<DeckBreakdownEntry> buildDeckTypeStats(const SavedDeck* deck,
                                                                 const cards::TidewakeCardsById& cardsById);
[[nodiscard]] std::vector<DeckBreakdownEntry> buildDeckAttributeStats(const SavedDeck* deck,
                                                                      const cards::TidewakeCardsById& cardsById);
[[nodiscard]] std::vector<DeckBreakdownEntry> sortedBreakdownEntries(const std::map<std::string, std::int64_t>& counts);
// The deck's searchers in the pool's cost order, events and stages apart.
[[nodiscard]] std::vector<SearcherHitChance> sortedSearcherHitChances(const SavedDeck* deck,
                                                                      const cards::TidewakeCardsById& cardsById);

[[nodiscard]] QString formatSearcherProbability(double probability);
[[nodiscard]] QString searcherThresholdLabel(const SearcherHitThreshold& threshold);
// One probability line of a searcher card: the percentage alone for a lone
// "1 or more" threshold, else the label and the percentage.
[[nodiscard]] QString searcherThresholdLine(const SearcherHitChance& chance, const SearcherHitThreshold& threshold);

[[nodiscard]] double deckBreakdownPreferredWidth(const std::vector<DeckBreakdownEntry>& entries);
[[nodiscard]] double searcherStatsPreferredWidth(std::size_t searchers);
[[nodiscard]] NaturalStatsWidths naturalStatsWidths(double spacing, double leftPreferred, double available,
                                                    double rightPreferred);
[[nodiscard]] double sharedBreakdownContentScale(const std::vector<DeckBreakdownEntry>& types,
                                                 const std::vector<DeckBreakdownEntry>& attributes, double typesWidth,
                                                 double attributesWidth, double height, double pageScale,
                                                 const DeckStatsTextMeasure& measure);
[[nodiscard]] SearcherGridLayout searcherGridLayout(double width, double height,
                                                    const std::vector<SearcherHitChance>& searchers);
// Whether the content is wide enough for its two rows side by side.
[[nodiscard]] bool deckStatsContentIsWide(double availableWidth, double pageScale);

// The statistics panel's lists and measures for its views, following the
// page's selected deck and card map.
class DeckStatsPanelModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* deckState READ deckStateObject WRITE setDeckState NOTIFY deckStateChanged)
  Q_PROPERTY(QString fontFamily MEMBER fontFamily_ NOTIFY fontFamilyChanged)
  // Each: {id, set, name, lines: [{key, text}]}.
  Q_PROPERTY(QVariantList searchers READ searchers NOTIFY statsChanged)
  // Each: {key, label, count, color}.
  Q_PROPERTY(QVariantList counters READ counters NOTIFY statsChanged)
  Q_PROPERTY(int counterTotal READ counterTotal NOTIFY statsChanged)
  // Each: {name, count, key}.
  Q_PROPERTY(QVariantList types READ types NOTIFY statsChanged)
  Q_PROPERTY(QVariantList attributes READ attributes NOTIFY statsChanged)
  Q_PROPERTY(double searchersPreferredWidth READ searchersPreferredWidth NOTIFY statsChanged)
  Q_PROPERTY(double typesPreferredWidth READ typesPreferredWidth NOTIFY statsChanged)
  Q_PROPERTY(double attributesPreferredWidth READ attributesPreferredWidth NOTIFY statsChanged)

 public:
  explicit DeckStatsPanelModel(QObject* parent = nullptr);

  QObject* deckStateObject() const;
  void setDeckState(QObject* state);

  QVariantList searchers() const { return searchers_; }
  QVariantList counters() const { return counters_; }
  int counterTotal() const { return counterTotal_; }
  QVariantList types() const { return types_; }
  QVariantList attributes() const { return attributes_; }
  double searchersPreferredWidth() const { return searcherStatsPreferredWidth(searcherChances_.size()); }
  double typesPreferredWidth() const { return deckBreakdownPreferredWidth(typeEntries_); }
  double attributesPreferredWidth() const { return deckBreakdownPreferredWidth(attributeEntries_); }

  Q_INVOKABLE bool isWide(double width, double pageScale) const { return deckStatsContentIsWide(width, pageScale); }
  // {left, right}.
  Q_INVOKABLE QVariantMap naturalWidths(double spacing, double leftPreferred, double available,
                                        double rightPreferred) const;
  // {unit, columns, rows, spacing, cardWidth, cardHeight}.
  Q_INVOKABLE QVariantMap gridLayout(double width, double height) const;
  Q_INVOKABLE double chipScale(double typesWidth, double attributesWidth, double height, double pageScale) const;
  // The hover actions reach the page with the card itself.
  Q_INVOKABLE void hoverCard(const QString& cardId);
  Q_INVOKABLE void leaveCard(const QString& cardId);

 Q_SIGNALS:
  void deckStateChanged();
  void fontFamilyChanged();
  void statsChanged();

 private:
  void rebuild();

  QPointer<DecksScreenState> state_;
  QString fontFamily_;
  QVariantList searchers_;
  QVariantList counters_;
  QVariantList types_;
  QVariantList attributes_;
  int counterTotal_ = 0;
  std::vector<SearcherHitChance> searcherChances_;
  std::vector<DeckBreakdownEntry> typeEntries_;
  std::vector<DeckBreakdownEntry> attributeEntries_;
};

}  // namespace zelk::online::decks
