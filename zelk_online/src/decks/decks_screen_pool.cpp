// The deck builder page's card pool, the selected deck's lines, adding and
// removing cards, the hovered card and the pool controls.

#include "decks/deck_card_search.h"
#include "decks/deck_legality.h"
#include "decks/deck_legality_badge.h"
#include "decks/decks_screen_state.h"
#include "settings/ui_preferences_controller.h"

#include <algorithm>
#include <tuple>

namespace zelk::online::decks {

namespace {

// Null both when the catalogue lacks the id and when the card found is not a leader; callers treat
// either as a deck still without a leader. The pointer belongs to the catalogue and must not
// outlive its entry.
const cards::LeaderCard* leaderOf(const SavedDeck& deck, const cards::TidewakeCardsById& cardsById) {
  const auto found = cardsById.find(deck.leaderId());
  if (found == cardsById.end()) return nullptr;
  return dynamic_cast<const cards::LeaderCard*>(found->second.get());
}

QString categoryText(const cards::TidewakeCard& card) {
  return QString::fromUtf8(cards::cardCategoryLabel(card.category()).data(),
                           static_cast<qsizetype>(cards::cardCategoryLabel(card.category()).size()));
}

// A card that is none of these three kinds, such as a leader, gives an empty text.
QString decksScreenPoolCostText(const cards::TidewakeCard& card) {
  if (const auto* c = dynamic_cast<const cards::CharacterCard*>(&card)) return QString::fromStdString(c->cost());
  if (const auto* e = dynamic_cast<const cards::EventCard*>(&card)) return QString::fromStdString(e->cost());
  if (const auto* s = dynamic_cast<const cards::StageCard*>(&card)) return QString::fromStdString(s->cost());
  return {};
}

// Stores a pool control; a store that cannot save keeps the page's choice for
// this run and reports the failure.
template <typename Store>
void storePoolControl(QObject* preferences, const std::function<void(const QString&)>& reportError, Store store) {
  // The cast gives null for a missing object and for one of another type; the choice then lives
  // only in the page's state.
  auto* prefs = qobject_cast<settings::UiPreferencesController*>(preferences);
  if (prefs == nullptr) return;
  try {
    store(*prefs);
  } catch (const std::exception& error) {
    reportError(QString::fromStdString(error.what()));
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Pool and lines

const std::vector<cards::TidewakeCardPtr>& DecksScreenState::filteredCards() {
  // The function returns a reference, so the case without a deck needs a list that outlives the
  // call.
  static const std::vector<cards::TidewakeCardPtr> none;
  const auto* deck = selectedDeck();
  if (deck == nullptr) return none;
  // The key holds what the list is computed from; a new filter or control that affects the pool
  // must join it, or the cached list is returned after a change. Card counts are left out on
  // purpose of speed: adding a copy does not alter which cards are offered.
  PoolKey key{allCardsIdentity_.get(), deck->id(),  deck->leaderId(),   searchText_,
              formatFilter_,           sortMode_,   separateEventStage_};
  if (filteredCardsKey_ == key) return filteredCardsCache_;

  std::vector<cards::TidewakeCardPtr> candidates;
  const auto* leader = leaderOf(*deck, cardsById_);
  for (const auto& card : allCards_) {
    // With a leader, a card must pass both the colour check and the leader's own rules. Without
    // one the pool offers leaders only, since nothing else can be added yet.
    const bool candidate = leader != nullptr ? cardColorsAllowedByLeader(*card, *leader) &&
                                                   cardAllowedByLeaderRules(*card, *leader)
                                             : card->category() == cards::CardCategory::leader;
    if (candidate && detail::cardAllowedByPoolFormat(*card, formatFilter_)) candidates.push_back(card);
  }
  const auto query = DeckCardSearchQuery::parse(searchText_.toStdString());
  if (!query.terms().empty())
    std::erase_if(candidates, [&](const cards::TidewakeCardPtr& card) { return !query.matches(*card); });
  // The key is stored after the list, so an exception while sorting leaves the earlier list and
  // key still matching each other.
  filteredCardsCache_ = sortPoolCards(candidates, leader == nullptr);
  filteredCardsKey_ = std::move(key);
  return filteredCardsCache_;
}

// Sorts by category rank, then cost, then catalogue place. A control that is switched off puts 0
// in its key for each card, so the next key decides: sorted by number without separation, only the
// place counts.
std::vector<cards::TidewakeCardPtr> DecksScreenState::sortPoolCards(const std::vector<cards::TidewakeCardPtr>& cards,
                                                                    bool choosingLeader) const {
  // While a leader is being chosen the user's sort and separation settings are set aside, not
  // changed; they apply again once the deck has a leader.
  const auto mode = choosingLeader ? CardPoolSortMode::number : sortMode_;
  const bool separate = choosingLeader ? false : separateEventStage_;
  // The keys of the pool comparator, computed once a card; a card from
  // outside the catalogue falls back to the comparator itself.
  struct Keyed {
    int rank;
    std::int64_t cost;
    std::size_t number;
    cards::TidewakeCardPtr card;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(cards.size());
  bool allKnown = true;
  for (const auto& card : cards) {
    // The lookup goes by object address, so another object for the same card id counts as unknown.
    const auto number = numberOrder_.find(card.get());
    allKnown = allKnown && number != numberOrder_.end();
    keyed.push_back({separate ? detail::cardPoolCategoryRank(*card) : 0,
                     mode == CardPoolSortMode::cost ? detail::cardCostSortValue(*card) : 0,
                     number != numberOrder_.end() ? number->second : 0, card});
  }
  // One unknown card moves the whole list to the full comparator. Its place is a mere 0 in the
  // keys, which would put it ahead of known cards with the same rank and cost.
  if (allKnown) {
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
      return std::tie(a.rank, a.cost, a.number) < std::tie(b.rank, b.cost, b.number);
    });
  } else {
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
      return detail::compareCardsForPool(*a.card, *b.card, mode, separate) < 0;
    });
  }
  std::vector<cards::TidewakeCardPtr> sorted;
  sorted.reserve(keyed.size());
  for (auto& entry : keyed) sorted.push_back(std::move(entry.card));
  return sorted;
}

std::map<std::string, std::int64_t> DecksScreenState::cardPoolDeckQuantities(const SavedDeck* deck) const {
  std::map<std::string, std::int64_t> quantities;
  if (deck == nullptr) return quantities;
  for (const auto& [id, count] : deck->cards()) quantities[id] = count;
  // Written after the counts so that the leader shows 1 even if the counts hold an entry under its
  // id.
  if (!detail::trimmedText(deck->leaderId()).empty()) quantities[deck->leaderId()] = 1;
  return quantities;
}

// Builds the lines the page shows: the leader, then the cards sorted by cost with categories
// separated, whatever the pool controls say. Cards the catalogue does not know get no line, so the
// lines can add up to less than the deck's total.
std::vector<DeckEntry> DecksScreenState::deckEntries(const SavedDeck& deck) const {
  std::vector<DeckEntry> leaderLines;
  if (const auto leader = cardsById_.find(deck.leaderId()); leader != cardsById_.end())
    leaderLines.push_back({leader->second, 1, true});
  // The starting order matters only for cards the comparator finds equal: the stable sort below
  // leaves those as the deck lists them, with unlisted ids after them by id.
  std::vector<std::string> ids = deck.cardOrder();
  std::vector<std::string> remaining;
  for (const auto& [id, count] : deck.cards())
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) remaining.push_back(id);
  std::sort(remaining.begin(), remaining.end());
  ids.insert(ids.end(), remaining.begin(), remaining.end());
  std::set<std::string> taken;
  std::vector<DeckEntry> lines;
  for (const auto& id : ids) {
    // Skips the leader, which has its line already, and ids the deck's order names twice.
    if (id == deck.leaderId() || !taken.insert(id).second) continue;
    const auto* count = deck.cards().find(id);
    const auto card = cardsById_.find(id);
    if (count == nullptr || *count <= 0 || card == cardsById_.end()) continue;
    lines.push_back({card->second, *count, false});
  }
  std::stable_sort(lines.begin(), lines.end(), [](const DeckEntry& a, const DeckEntry& b) {
    return detail::compareCardsForPool(*a.card, *b.card, CardPoolSortMode::cost, true) < 0;
  });
  // The leader is put in front after the sort, so its place does not depend on the comparator.
  leaderLines.insert(leaderLines.end(), lines.begin(), lines.end());
  return leaderLines;
}

// ---------------------------------------------------------------------------
// Edits

void DecksScreenState::handlePoolCardTap(const cards::TidewakeCard& card, bool fill) {
  const auto* selected = selectedDeck();
  if (selected == nullptr) return;
  // A copy, because `selected` points into the draft or the deck list, and both are replaced
  // further down while the old deck's values are still needed.
  const SavedDeck deck = *selected;
  if (card.category() == cards::CardCategory::leader) {
    // A deck's leader is not swapped by a tap; it has to be removed first, which removeFromDeck
    // allows only for a deck without other cards.
    if (!detail::trimmedText(deck.leaderId()).empty()) return;
    const auto updated = deck.copyWith({.name = card.name(), .leaderId = card.id()});
    // Choosing a leader turns the draft into a listed deck: it leaves the draft slot, joins the
    // list under the same id and is queued for saving. The state is complete before the signals go
    // out, so the view does not see the deck in both places.
    if (draftDeck_ && draftDeck_->id() == deck.id()) {
      ++deckRevision_;
      draftDeck_.reset();
      std::vector<SavedDeck> list{updated};
      list.insert(list.end(), decks_.begin(), decks_.end());
      decks_ = detail::orderDecksForDisplay(list);
      selectedDeckId_ = updated.id();
      deckBuilderMode_ = detail::defaultDeckBuilderModeFor(&updated);
      deckBuilderModeDeckId_ = updated.id();
      saveMessage_.reset();
      assignHoveredCard(nullptr);
      changed();
      Q_EMIT poolChanged();
      queueSave(updated);
    } else {
      replaceDeck(updated);
    }
    focusSearchField();
    return;
  }
  const auto* leader = leaderOf(deck, cardsById_);
  // Without a known leader no other card can be added, as there is nothing to check its colours
  // against.
  if (leader == nullptr || !cardColorsAllowedByLeader(card, *leader)) return;
  const auto* current = deck.cards().find(card.id());
  const std::int64_t n = current != nullptr ? *current : 0;
  const auto limit = deckCopyLimitForCard(card.id());
  // A fill takes the card up to four copies, yet never past the deck's size: it stops at the
  // copies the deck still has room for (and never lowers a count).
  const std::int64_t room = std::max<std::int64_t>(0, deckCardCount - deck.totalCards());
  // With one copy held and room for two more, a fill gives min(4, 4, 3) = 3; with a copy limit of
  // 1 and none held it gives 1. A deck already holding five copies of an unlimited card keeps five
  // through the outer max. A plain tap adds one and looks at the copy limit alone, not at the
  // room.
  const std::int64_t count =
      fill ? std::max(n, std::min({std::int64_t{4}, limit.value_or(4), n + room})) : n + 1;
  if (limit && count > *limit) return;
  // A full deck has no room for a card it does not hold yet: no line of no copies.
  if (count == 0) {
    focusSearchField();
    return;
  }
  replaceDeck(deck.copyWith({.cards = deck.cards().set(card.id(), count)}));
  focusSearchField();
}

// Takes out one copy or all of them. Removing the leader removes the deck itself and is ignored
// while other cards are left.
void DecksScreenState::removeFromDeck(const std::string& cardId, bool removeAll) {
  const auto* selected = selectedDeck();
  if (selected == nullptr) return;
  // Copied for the same reason as in handlePoolCardTap: the edit below replaces what `selected`
  // points to.
  const SavedDeck deck = *selected;
  if (cardId == deck.leaderId()) {
    if (deck.totalCards() != 0) return;
    deleteDeckAndSelectDraft(deck);
    focusSearchField();
    return;
  }
  const auto* current = deck.cards().find(cardId);
  const std::int64_t n = current != nullptr ? *current : 0;
  if (n < 1) return;
  // The last copy erases the entry, so the counts do not keep a card at zero.
  const bool leaves = removeAll || n == 1;
  replaceDeck(deck.copyWith({.cards = leaves ? deck.cards().erase(cardId) : deck.cards().set(cardId, n - 1)}));
  // The hovered card just lost its line, so its preview goes at once, without the usual delay and
  // even if the pool still shows the card. Any other hovered card stays as long as it is visible
  // somewhere.
  if (leaves && hoveredCardId_ == cardId) {
    hoverTimer_.cancel();
    assignHoveredCard(nullptr);
  } else if (hoveredCardId_) {
    clearHoveredCardIfNotVisible();
    changed();
  }
  focusSearchField();
}

// Puts an edited deck in place of the one with the same id, in the draft slot or in the list,
// selects it and queues the save. A deck found in neither changes nothing and is not saved, so an
// edit cannot bring back a deck that was removed meanwhile.
void DecksScreenState::replaceDeck(const SavedDeck& deck) {
  if (draftDeck_ && draftDeck_->id() == deck.id()) {
    ++deckRevision_;
    draftDeck_ = deck;
    selectedDeckId_ = deck.id();
    saveMessage_.reset();
  } else {
    auto list = decks_;
    const auto place = std::find_if(list.begin(), list.end(), [&](const SavedDeck& d) { return d.id() == deck.id(); });
    if (place == list.end()) return;
    *place = deck;
    ++deckRevision_;
    // The edit can change the deck's place in the display order, so the list is ordered again and
    // the selection goes by id, not by position.
    decks_ = detail::orderDecksForDisplay(list);
    selectedDeckId_ = deck.id();
    saveMessage_.reset();
  }
  changed();
  queueSave(deck);
}

// Removes the deck from the page first and from storage last, leaving a fresh draft selected.
// `deck` must not refer into decks_ or draftDeck_, which are overwritten before its last use;
// removeFromDeck passes its own copy.
void DecksScreenState::deleteDeckAndSelectDraft(const SavedDeck& deck) {
  std::vector<SavedDeck> remaining;
  for (const auto& listed : decks_)
    if (listed.id() != deck.id()) remaining.push_back(listed);
  const auto draft = newDraftDeck();
  // An old search would go on filtering the leaders offered for the new draft.
  searchText_.clear();
  Q_EMIT searchTextChanged();
  // Read before the id is erased below; the deletion at the end needs to know whether the deck had
  // been stored.
  const bool wasPersisted = persistedDeckIds_.contains(deck.id());
  // The timer is cancelled below: another deck's waiting edit is written first.
  flushWaitingEditOfOtherDeck(deck.id());
  saveTimer_.cancel();
  saveTimerActive_ = false;
  // A waiting save of the deleted deck is dropped, otherwise a later write could store it again.
  if (pendingSaveDeck_ && pendingSaveDeck_->id() == deck.id()) pendingSaveDeck_.reset();
  ++deckRevision_;
  decks_ = std::move(remaining);
  draftDeck_ = draft;
  persistedDeckIds_.erase(deck.id());
  selectedDeckId_ = draft.id();
  deckBuilderMode_ = DeckBuilderMode::edit;
  deckBuilderModeDeckId_ = draft.id();
  saveMessage_.reset();
  // Writes already running are not stopped by the cancelled timer, so the flag follows them
  // instead of going straight to false.
  saving_ = writesRunning();
  assignHoveredCard(nullptr);
  changed();
  Q_EMIT poolChanged();
  // Started once the page already shows the draft; the returned future is not waited for.
  auto deletion = deletePersistedDeckIfNeeded(deck, wasPersisted);
  (void)deletion;
}

// ---------------------------------------------------------------------------
// Hovered card

void DecksScreenState::assignHoveredCard(const cards::TidewakeCardPtr& card) {
  std::optional<std::string> id;
  if (card) id = card->id();
  const bool differs = (hoveredCard_ ? std::optional<std::string>(hoveredCard_->id()) : std::nullopt) != id;
  hoveredCardId_ = id;
  if (differs) {
    hoveredCard_ = card;
    Q_EMIT hoveredCardChanged();
  }
}

void DecksScreenState::setHoveredCard(const cards::TidewakeCardPtr& card) {
  // Cancelled even when the card is already the hovered one: coming back to it within the delay
  // must stop the waiting clear.
  hoverTimer_.cancel();
  if (card && hoveredCardId_ != card->id()) assignHoveredCard(card);
}

void DecksScreenState::clearHoveredCard(const cards::TidewakeCardPtr& card) {
  // Entering a new card can be reported before leaving the old one; the late leave then names a
  // card that is no longer hovered and is ignored.
  if (!card || hoveredCardId_ != card->id()) return;
  hoverTimer_.cancel();
  hoverTimer_ = scheduler().singleShot(hoverClearDelay, [this, id = card->id()] {
    // The id is compared again when the timer fires, so a clear started for one card cannot remove
    // another that was hovered since.
    if (shown() && hoveredCardId_ == id) assignHoveredCard(nullptr);
  });
}

// Clears the hovered card if it is in neither the deck's lines nor the pool, and tells whether it
// did. The pool is computed from the current controls, so callers change their setting before
// calling.
bool DecksScreenState::clearHoveredCardIfNotVisible() {
  if (!hoveredCardId_) return false;
  if (const auto* deck = selectedDeck()) {
    for (const auto& line : deckEntries(*deck))
      if (line.card->id() == *hoveredCardId_) return false;
  }
  for (const auto& card : filteredCards())
    if (card->id() == *hoveredCardId_) return false;
  hoverTimer_.cancel();
  assignHoveredCard(nullptr);
  return true;
}

// ---------------------------------------------------------------------------
// Pool controls

void DecksScreenState::setCardPoolFormatFilter(CardPoolFormatFilter filter) {
  if (filter == formatFilter_) return;
  // Set first, because the hover check, the signals' listeners and the text stored below all read
  // the new value.
  formatFilter_ = filter;
  clearHoveredCardIfNotVisible();
  changed();
  Q_EMIT poolChanged();
  storePoolControl(preferences_, services_.reportError,
                   [&](settings::UiPreferencesController& prefs) { prefs.setDeckBuilderFormatFilter(formatFilterText()); });
  focusSearchField();
}

void DecksScreenState::setCardPoolSortMode(CardPoolSortMode mode) {
  if (mode != sortMode_) {
    sortMode_ = mode;
    clearHoveredCardIfNotVisible();
    changed();
    Q_EMIT poolChanged();
    storePoolControl(preferences_, services_.reportError,
                     [&](settings::UiPreferencesController& prefs) { prefs.setDeckBuilderSortMode(sortModeText()); });
  }
  focusSearchField();
}

void DecksScreenState::setSeparateEventStage(bool value) {
  if (value != separateEventStage_) {
    separateEventStage_ = value;
    clearHoveredCardIfNotVisible();
    changed();
    Q_EMIT poolChanged();
    storePoolControl(preferences_, services_.reportError,
                     [&](settings::UiPreferencesController& prefs) { prefs.setDeckBuilderSeparateEventStage(value); });
  }
  focusSearchField();
}

// ---------------------------------------------------------------------------
// The view's side

void DecksScreenState::selectDeck(const QString& deckId) {
  const auto id = deckId.toStdString();
  const auto found = std::find_if(decks_.begin(), decks_.end(), [&](const SavedDeck& d) { return d.id() == id; });
  if (found == decks_.end()) return;
  // With a draft open the choice always goes on, since the draft has to be dropped.
  if (!draftDeck_ && selectedDeckId_ == id) return;
  hoverTimer_.cancel();
  // The draft is dropped without a save. `found` points into decks_, which is left alone here, so
  // it is still valid below.
  draftDeck_.reset();
  selectedDeckId_ = id;
  deckBuilderMode_ = detail::defaultDeckBuilderModeFor(&*found);
  deckBuilderModeDeckId_ = id;
  saveMessage_.reset();
  assignHoveredCard(nullptr);
  changed();
  Q_EMIT poolChanged();
  focusSearchField();
}

// The view names cards by id; an id the catalogue does not hold is ignored here and in the hover
// calls below.
void DecksScreenState::tapPoolCard(const QString& cardId, bool fill) {
  if (const auto card = cardsById_.find(cardId.toStdString()); card != cardsById_.end())
    handlePoolCardTap(*card->second, fill);
}

void DecksScreenState::removeCard(const QString& cardId, bool removeAll) {
  // Cards leave the deck only in edit mode, so a request that arrives in stats mode does nothing.
  if (effectiveDeckBuilderModeFor(selectedDeck()) != DeckBuilderMode::edit) return;
  removeFromDeck(cardId.toStdString(), removeAll);
}

void DecksScreenState::hoverCard(const QString& cardId) {
  if (const auto card = cardsById_.find(cardId.toStdString()); card != cardsById_.end()) setHoveredCard(card->second);
}

void DecksScreenState::leaveCard(const QString& cardId) {
  if (const auto card = cardsById_.find(cardId.toStdString()); card != cardsById_.end())
    clearHoveredCard(card->second);
}

// The draft comes first, under a prompt instead of its name. Selection is decided by address:
// selectedDeck() points at the draft or at an element of decks_, so the loop must go by reference,
// as a copy would never match.
QVariantList DecksScreenState::deckNamesList() const {
  QVariantList names;
  const auto displayNames = deckDisplayNames();
  const auto* selected = selectedDeck();
  if (draftDeck_) {
    names.append(QVariantMap{{"id", QString::fromStdString(draftDeck_->id())},
                             {"name", QStringLiteral("Choose leader")},
                             {"selected", selected == &*draftDeck_}});
  }
  for (const auto& deck : decks_) {
    const auto name = displayNames.find(deck.id());
    names.append(QVariantMap{{"id", QString::fromStdString(deck.id())},
                             {"name", QString::fromStdString(name != displayNames.end() ? name->second : deck.name())},
                             {"selected", selected == &deck}});
  }
  return names;
}

QString DecksScreenState::selectedDeckIdText() const {
  const auto* deck = selectedDeck();
  return deck ? QString::fromStdString(deck->id()) : QString();
}

QString DecksScreenState::selectedDeckTitle() const {
  const auto* deck = selectedDeck();
  return deck ? QString::fromStdString(deck->name()) : QString();
}

int DecksScreenState::selectedDeckTotal() const {
  const auto* deck = selectedDeck();
  return deck ? static_cast<int>(deck->totalCards()) : 0;
}

// Also true when the deck has a leader id that the catalogue does not know, while
// selectedDeckHasLeaderId looks only at whether the id is blank.
bool DecksScreenState::choosingLeader() const {
  const auto* deck = selectedDeck();
  return deck != nullptr && leaderOf(*deck, cardsById_) == nullptr;
}

QString DecksScreenState::builderModeText() const {
  return effectiveDeckBuilderModeFor(selectedDeck()) == DeckBuilderMode::stats ? QStringLiteral("stats")
                                                                               : QStringLiteral("edit");
}

QVariantList DecksScreenState::deckLinesList() const {
  QVariantList lines;
  const auto* deck = selectedDeck();
  if (deck == nullptr) return lines;
  for (const auto& line : deckEntries(*deck)) {
    lines.append(QVariantMap{{"id", QString::fromStdString(line.card->id())},
                             {"set", QString::fromStdString(line.card->set())},
                             {"name", QString::fromStdString(line.card->name())},
                             {"category", categoryText(*line.card)},
                             {"cost", decksScreenPoolCostText(*line.card)},
                             {"quantity", static_cast<int>(line.quantity)},
                             {"isLeader", line.isLeader}});
  }
  return lines;
}

QString DecksScreenState::poolEmptyText() {
  // An empty text means there is nothing to explain: the page is loading, has no cards or no deck,
  // or the pool has cards to show.
  if (loading_ || allCards_.empty() || selectedDeck() == nullptr || !filteredCards().empty()) return {};
  // Only leaders are offered until the deck has one: a search for another card finds nothing yet.
  return choosingLeader() ? QStringLiteral("No leader matches this search. Choose a leader first to see the other cards.")
                          : QStringLiteral("No card matches this search.");
}

QVariantList DecksScreenState::poolCardsList() {
  // Called before the key is compared, because this call is what renews filteredCardsKey_. The
  // converted list is then reused until the key changes, which spares building a map per card on
  // each read.
  const auto& pool = filteredCards();
  if (filteredCardsKey_ && poolCardsVariantKey_ == filteredCardsKey_) return poolCardsVariant_;
  QVariantList cards;
  cards.reserve(static_cast<qsizetype>(pool.size()));
  for (const auto& card : pool) {
    cards.append(QVariantMap{{"id", QString::fromStdString(card->id())},
                             {"set", QString::fromStdString(card->set())},
                             {"name", QString::fromStdString(card->name())},
                             {"category", categoryText(*card)},
                             {"color", QString::fromStdString(card->color())},
                             {"cost", decksScreenPoolCostText(*card)}});
  }
  poolCardsVariant_ = cards;
  poolCardsVariantKey_ = filteredCardsKey_;
  return poolCardsVariant_;
}

QVariantMap DecksScreenState::poolQuantitiesMap() const {
  QVariantMap quantities;
  for (const auto& [id, count] : cardPoolDeckQuantities(selectedDeck()))
    quantities.insert(QString::fromStdString(id), static_cast<int>(count));
  return quantities;
}

QString DecksScreenState::hoveredCardIdText() const {
  return hoveredCardId_ ? QString::fromStdString(*hoveredCardId_) : QString();
}

// These words are also what is stored in the preferences, and setFormatFilterText takes the same
// kind of text, so changing one affects choices already saved.
QString DecksScreenState::formatFilterText() const {
  switch (formatFilter_) {
    case CardPoolFormatFilter::standard: return QStringLiteral("standard");
    case CardPoolFormatFilter::extra: return QStringLiteral("extra");
    default: return QStringLiteral("all");
  }
}

void DecksScreenState::setFormatFilterText(const QString& text) {
  setCardPoolFormatFilter(detail::formatFilterFromPreference(text));
}

QString DecksScreenState::sortModeText() const {
  return sortMode_ == CardPoolSortMode::cost ? QStringLiteral("cost") : QStringLiteral("number");
}

void DecksScreenState::setSortModeText(const QString& text) { setCardPoolSortMode(detail::sortModeFromPreference(text)); }

QVariantMap DecksScreenState::selectedDeckLegality() const {
  const auto* deck = selectedDeck();
  std::optional<DeckLegalityReport> report;
  // Without catalogue cards nothing can be judged.
  if (deck != nullptr && !cardsById_.empty()) report = evaluateDeckLegality(*deck, cardsById_);
  // Without a deck or a catalogue the badge is built from an empty report, so the view still gets
  // a map.
  return DeckLegalityBadgeState::fromReport(report).toVariant();
}

bool DecksScreenState::selectedDeckHasLeaderId() const {
  const auto* deck = selectedDeck();
  return deck != nullptr && !detail::trimmedText(deck->leaderId()).empty();
}

// Reads the kept card object, not the catalogue, so the preview does not depend on another lookup;
// the map is empty when nothing is hovered.
QVariantMap DecksScreenState::hoveredCardEntry() const {
  if (!hoveredCard_) return {};
  return {{"id", QString::fromStdString(hoveredCard_->id())},
          {"set", QString::fromStdString(hoveredCard_->set())},
          {"name", QString::fromStdString(hoveredCard_->name())}};
}

}  // namespace zelk::online::decks
