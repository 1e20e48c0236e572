/*
 * Holds the state behind the deck screen: it loads cards and decks, picks the selected deck,
 * writes edits after a debounce and takes over the server's list when nothing local is waiting.
 * The constructor fills in missing services with the shared repository, store and client, then
 * puts the load off by a turn. Edits pass from queueSave through saveDeckNow and
 * persistDeckSnapshot to chainWrite, which runs the writes one after another. Coroutines copy
 * alive_ and check it after a wait, because dispose may have run in the meantime. The free
 * functions in detail hold the rules for sorting, naming and comparing.
 */
#include "decks/decks_screen_state.h"

#include "cards/card_id_order.h"
#include "cards/card_repository.h"
#include "cards/progressive_card_visual_loading.h"
#include "decks/deck_legality.h"
#include "decks/deck_storage.h"
#include "home/home_screen.h"
#include "localization/failure_texts.h"
#include "navigation/app_error_notifications.h"
#include "online/online_deck_conversion.h"
#include "online/online_game_client.h"
#include "settings/ui_preferences_controller.h"

#include <QFuture>

#include <algorithm>
#include <regex>

namespace zelk::online::decks {

namespace detail {

// A draft counts as empty while it has neither leader nor cards; its name plays no part. Such
// decks are kept out of the saved list.
bool isEmptyDraft(const SavedDeck& deck) { return trimmedText(deck.leaderId()).empty() && deck.cards().empty(); }

std::optional<std::int64_t> deckCreationSequence(const std::string& id) {
  // The digits must be followed by the end or a dash: "deck-1700-a" gives 1700, while "deck-17a"
  // gives no sequence.
  static const std::regex pattern("^deck-(\\d+)(?:$|-)");
  std::smatch match;
  if (!std::regex_search(id, match, pattern)) return std::nullopt;
  try {
    return std::stoll(match[1].str());
  } catch (const std::out_of_range&) {
    // Too many digits to be a time stamp: the deck sorts as one without.
    return std::nullopt;
  }
}

// Sorts by library order, smallest first. A deck without one gets unorderedSortKey plus its
// position, so such decks keep their order among themselves; equal keys fall back to the position,
// the second half of the pair.
std::vector<SavedDeck> orderDecksForDisplay(const std::vector<SavedDeck>& decks) {
  std::vector<std::pair<std::int64_t, std::size_t>> keys;
  keys.reserve(decks.size());
  for (std::size_t i = 0; i < decks.size(); ++i) {
    const auto& order = decks[i].libraryOrder();
    keys.emplace_back(order ? *order : unorderedSortKey + static_cast<std::int64_t>(i), i);
  }
  std::stable_sort(keys.begin(), keys.end());
  std::vector<SavedDeck> ordered;
  ordered.reserve(decks.size());
  for (const auto& [key, position] : keys) ordered.push_back(decks[position]);
  return ordered;
}

// Compares position by position, so the same decks in another order count as different.
// syncDecksFromClient relies on this to notice a pure reordering.
bool sameDeckSnapshots(const std::vector<SavedDeck>& current, const std::vector<SavedDeck>& incoming) {
  if (current.size() != incoming.size()) return false;
  for (std::size_t i = 0; i < current.size(); ++i) {
    const auto& a = current[i];
    const auto& b = incoming[i];
    if (a.id() != b.id() || a.name() != b.name() || a.leaderId() != b.leaderId() ||
        a.ignoreDefaultCopyLimit() != b.ignoreDefaultCopyLimit() || a.libraryOrder() != b.libraryOrder())
      return false;
    // With equal sizes, finding a's entries in b is enough; an extra card in b would already have
    // shown in the size.
    if (a.cards().size() != b.cards().size()) return false;
    for (const auto& [id, count] : a.cards()) {
      const auto* other = b.cards().find(id);
      if (other == nullptr || *other != count) return false;
    }
    if (a.cardOrder() != b.cardOrder()) return false;
  }
  return true;
}

// Names decks after their leader and numbers those that share one. If "deck-200", "deck-100" and
// "x" share a leader named Foo, "x" becomes "Foo", "deck-100" "Foo 2" and "deck-200" "Foo 3". The
// result is keyed by deck id.
std::map<std::string, std::string> deckDisplayNames(const std::vector<SavedDeck>& decks,
                                                    const cards::TidewakeCardsById& cardsById) {
  std::map<std::string, std::string> names;
  struct Member {
    const SavedDeck* deck;
    std::size_t fallbackOrder;
  };
  std::vector<std::pair<std::string, std::vector<Member>>> groups;
  for (std::size_t p = 0; p < decks.size(); ++p) {
    const auto leaderId = trimmedText(decks[p].leaderId());
    if (leaderId.empty()) {
      names[decks[p].id()] = "Choose leader";
      continue;
    }
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == leaderId; });
    if (group == groups.end()) group = groups.insert(groups.end(), {leaderId, {}});
    group->second.push_back({&decks[p], p});
  }
  for (auto& [leaderId, members] : groups) {
    // The raw leader id stays as the name while the card is not in the catalogue or has a blank
    // name.
    std::string base = leaderId;
    if (const auto card = cardsById.find(leaderId); card != cardsById.end()) {
      auto name = trimmedText(card->second->name());
      if (!name.empty()) base = std::move(name);
    }
    std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
      const auto sa = deckCreationSequence(a.deck->id());
      const auto sb = deckCreationSequence(b.deck->id());
      // Decks without a creation sequence come first, then the older sequence. On a tie the deck
      // further down the list gets the lower number, as new decks are placed at the top.
      if (sa.has_value() != sb.has_value()) return !sa.has_value();
      if (sa && *sa != *sb) return *sa < *sb;
      return a.fallbackOrder > b.fallbackOrder;
    });
    for (std::size_t i = 0; i < members.size(); ++i)
      names[members[i].deck->id()] = i == 0 ? base : base + " " + std::to_string(i + 1);
  }
  return names;
}

namespace {

// Gives null for kinds of card that have no cost, such as leaders. The pointer leads into the card
// and is valid only as long as the card is.
const std::string* costOf(const cards::TidewakeCard& card) {
  if (const auto* c = dynamic_cast<const cards::CharacterCard*>(&card)) return &c->cost();
  if (const auto* e = dynamic_cast<const cards::EventCard*>(&card)) return &e->cost();
  if (const auto* s = dynamic_cast<const cards::StageCard*>(&card)) return &s->cost();
  return nullptr;
}

}  // namespace

// Turns the printed cost into a number so that "2" sorts before "10". A dash counts as 0; a blank,
// missing or non-numeric cost such as "X" gets unorderedSortKey.
std::int64_t cardCostSortValue(const cards::TidewakeCard& card) {
  const auto* cost = costOf(card);
  if (cost == nullptr) return unorderedSortKey;
  const auto text = trimmedText(*cost);
  if (text == "-") return 0;
  if (text.empty()) return unorderedSortKey;
  std::size_t start = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  // At most nine digits pass, so the conversion at the end cannot overflow. A lone "+" has no
  // digits and is turned away here too.
  if (start == text.size() || text.size() - start > 9) return unorderedSortKey;
  for (std::size_t i = start; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return unorderedSortKey;
  return std::stoll(text);
}

int cardPoolCategoryRank(const cards::TidewakeCard& card) {
  switch (card.category()) {
    case cards::CardCategory::event: return 1;
    case cards::CardCategory::stage: return 2;
    default: return 0;
  }
}

// Compares by category if asked, then by cost in cost mode, then by set number and last by name.
// Returns -1, 0 or 1 for the name and cost steps, but callers should rely on the sign alone, since
// the set number result is passed through.
int compareCardsForPool(const cards::TidewakeCard& a, const cards::TidewakeCard& b, CardPoolSortMode sortMode,
                        bool separateEventStage) {
  if (separateEventStage) {
    const int ra = cardPoolCategoryRank(a);
    const int rb = cardPoolCategoryRank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
  }
  if (sortMode == CardPoolSortMode::cost) {
    const auto ca = cardCostSortValue(a);
    const auto cb = cardCostSortValue(b);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (const int byNumber = cards::compareCardsBySetNumber(a, b); byNumber != 0) return byNumber;
  return a.name().compare(b.name()) < 0 ? -1 : (a.name() == b.name() ? 0 : 1);
}

// Both restricted formats leave out the banned ids; the standard filter also leaves out cards
// whose effective block is "1", which extra lets through.
bool cardAllowedByPoolFormat(const cards::TidewakeCard& card, CardPoolFormatFilter filter) {
  if (filter == CardPoolFormatFilter::all) return true;
  if (std::find(poolBannedCardIds.begin(), poolBannedCardIds.end(), card.id()) != poolBannedCardIds.end())
    return false;
  return filter == CardPoolFormatFilter::extra || effectiveBlockForCard(card) != "1";
}

// A deck with a leader and exactly 50 cards opens on its statistics; one with 49 or 51 cards, or
// without a leader, opens for editing.
DeckBuilderMode defaultDeckBuilderModeFor(const SavedDeck* deck) {
  if (deck != nullptr && !trimmedText(deck->leaderId()).empty() && deck->totalCards() == 50)
    return DeckBuilderMode::stats;
  return DeckBuilderMode::edit;
}

// An unknown or empty preference falls back to showing the whole pool.
CardPoolFormatFilter formatFilterFromPreference(const QString& text) {
  if (text == QLatin1String("standard")) return CardPoolFormatFilter::standard;
  if (text == QLatin1String("extra")) return CardPoolFormatFilter::extra;
  return CardPoolFormatFilter::all;
}

CardPoolSortMode sortModeFromPreference(const QString& text) {
  return text == QLatin1String("cost") ? CardPoolSortMode::cost : CardPoolSortMode::number;
}

QString failureText(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return QString::fromStdString(error.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

// Tells a save that still waits for the server from a real failure; reportFailure and dispose use
// it to keep the former from being announced as an error.
bool isSyncPending(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const DeckSyncPendingException&) {
    return true;
  } catch (...) {
    return false;
  }
}

// A paused transition stops loading and background warming stays at one per frame, whether or not
// the pool scrolls. In other modes scrolling halves the rate from 2 to 1.
int loadsPerFrameFor(const QString& loadingModeName, bool poolScrolling) {
  if (loadingModeName == QLatin1String("transitionPaused")) return 0;
  if (loadingModeName == QLatin1String("backgroundWarm")) return 1;
  return poolScrolling ? 1 : 2;
}

// Carries the repository's QFuture over into the Future type that the coroutines here await.
// result() rethrows a stored exception, which is then passed on as a rejection.
Future<cards::TidewakeCardList> loadSharedCards(bool forceReload) {
  Promise<cards::TidewakeCardList> loaded;
  auto& repository = cards::CardRepository::shared();
  repository.loadAllCards(forceReload).then([loaded](QFuture<cards::TidewakeCardList> done) mutable {
    try {
      loaded.resolve(done.result());
    } catch (...) {
      loaded.reject(std::current_exception());
    }
  });
  return loaded.future();
}

}  // namespace detail

namespace {

using detail::failureText;
using detail::isSyncPending;

// Recognises the message by its English beginning. Syncing clears messages that match and leaves
// others, such as "Name required", in place, so the wording is part of the logic.
bool startsWithSavedOnDevice(const std::optional<QString>& message) {
  return message && message->startsWith(QLatin1String("Saved on this device"));
}

// Finishes normally whether or not the operation failed, which lets a later write wait for an
// earlier one without inheriting its failure.
Future<void> swallowFailure(Future<void> operation) {
  try {
    co_await operation;
  } catch (...) {
  }
}

// Runs an operation without waiting for it; its failures were handled inside.
void decksScreenStateDetach(Future<void>&& operation) { (void)operation; }

}  // namespace

// ---------------------------------------------------------------------------
// Creation and inputs

namespace {
std::optional<DecksScreenServices>& servicesForTesting() {
  static std::optional<DecksScreenServices> services;
  return services;
}
}  // namespace

// Copies the given services for screens created later through the constructor that takes only a
// parent; null goes back to the defaults. Existing screens keep theirs.
void DecksScreenState::setServicesForTesting(const DecksScreenServices* services) {
  if (services != nullptr) servicesForTesting() = *services;
  else servicesForTesting().reset();
}

DecksScreenState::DecksScreenState(QObject* parent)
    : DecksScreenState(servicesForTesting().value_or(DecksScreenServices{}), parent) {}

DecksScreenState::DecksScreenState(DecksScreenServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // Must be read before the next line fills in loadAllCards, or it would be false in every case
  // and the catalogue's changes would go unnoticed.
  const bool sharedCatalogue = !services_.loadAllCards;
  if (!services_.loadAllCards) services_.loadAllCards = [] { return detail::loadSharedCards(false); };
  if (!services_.activeCards) services_.activeCards = [] { return cards::CardRepository::shared().activeCards(); };
  if (!services_.loadDecks) services_.loadDecks = [] { return DeckStorage().loadDecks(); };
  if (!services_.saveDecks) services_.saveDecks = [](std::vector<SavedDeck> d) { return DeckStorage().saveDecks(d); };
  if (!services_.deleteDeck) services_.deleteDeck = [](std::string id) { return DeckStorage().deleteDeck(id); };
  if (!services_.hasPendingDecks) services_.hasPendingDecks = [] { return DeckStorage().hasPendingDecks(); };
  if (!services_.attachClient) services_.attachClient = [](OnlineGameClient* c) { DeckStorage::setOnlineClient(c); };
  if (!services_.reportError) services_.reportError = [](const QString& m) { AppErrorNotifications::instance().show(m); };
  if (!services_.requestSearchFocus) services_.requestSearchFocus = [this] { Q_EMIT searchFocusRequested(); };
  if (!services_.signedInServerDecks) {
    services_.signedInServerDecks = [this]() -> std::optional<std::vector<SavedDeck>> {
      auto* client = qobject_cast<OnlineGameClient*>(client_.data());
      // No value means signed out, while an empty list means signed in without decks.
      // syncDecksFromClient skips the first but applies the second.
      if (client == nullptr || !client->account() || !client->sessionToken()) return std::nullopt;
      std::vector<SavedDeck> decks;
      for (const auto& deck : client->decks()) decks.push_back(SavedDeckFromOnline::toSavedDeck(deck));
      return decks;
    };
  }

  detail::fillActionServices(services_, [this] { return qobject_cast<OnlineGameClient*>(client_.data()); });

  // The controller has to exist before the budget is set on it, and attachClient must have its
  // default before the store is attached.
  visualLoadController_ = new cards::ProgressiveCardVisualLoadController(this);
  syncVisualLoadBudget();
  attachStoreToClient();
  if (sharedCatalogue) {
    connect(&cards::CardRepository::shared(), &cards::CardRepository::catalogRevisionChanged, this,
            &DecksScreenState::handleCardCatalogChanged);
  }
  // Deferred a turn so that the view's inputs (client, preferences) are set first.
  putOff([this](std::function<void()> step) { return scheduler().postToNextTurn(std::move(step)); },
         [this] { loadData(); });
}

DecksScreenState::~DecksScreenState() { dispose(); }

Scheduler& DecksScreenState::scheduler() const {
  return services_.scheduler != nullptr ? *services_.scheduler : QtEventLoopScheduler::instance();
}

QObject* DecksScreenState::visualLoadControllerObject() const { return visualLoadController_; }

// Changes made while the page is not shown are kept in the fields but not announced through
// stateChanged.
void DecksScreenState::changed() {
  if (shown()) Q_EMIT stateChanged();
}

void DecksScreenState::setClient(QObject* client) {
  if (client_ == client) return;
  client_ = client;
  // The store is switched over before the signal, so that listeners to clientChanged already work
  // against the new client.
  attachStoreToClient();
  Q_EMIT clientChanged();
}

void DecksScreenState::attachStoreToClient() {
  auto* client = qobject_cast<OnlineGameClient*>(client_.data());
  // Being signed in takes both an account and a session token. A client that lacks either makes
  // the store receive null.
  const bool signedIn = client != nullptr && client->account() && client->sessionToken();
  // Without a real client (tests, the signed-out program) the store is left as it is.
  if (client_ != nullptr || signedIn) services_.attachClient(signedIn ? client : nullptr);
}

void DecksScreenState::setPreferences(QObject* preferences) {
  if (preferences_ == preferences) return;
  preferences_ = preferences;
  // The pool settings are copied once, when the object is assigned. An object of another type
  // leaves the present filter and sorting alone.
  if (auto* prefs = qobject_cast<settings::UiPreferencesController*>(preferences)) {
    formatFilter_ = detail::formatFilterFromPreference(prefs->deckBuilderFormatFilter());
    sortMode_ = detail::sortModeFromPreference(prefs->deckBuilderSortMode());
    separateEventStage_ = prefs->deckBuilderSeparateEventStage();
    changed();
    Q_EMIT poolChanged();
  }
  Q_EMIT preferencesChanged();
}

// The value itself has no meaning here; a change of it marks an activation. Syncing and focusing
// wait for the next frame, and the focus is taken only in edit mode, once the decks are loaded.
void DecksScreenState::setActivationCount(int count) {
  if (count == activationCount_) return;
  activationCount_ = count;
  Q_EMIT activationCountChanged();
  putOff([this](std::function<void()> step) { return scheduler().afterNextFrame(std::move(step)); }, [this] {
    decksScreenStateDetach(syncDecksFromClient());
    if (shown() && loaded_ && effectiveDeckBuilderModeFor(selectedDeck()) == DeckBuilderMode::edit)
      focusSearchField();
  });
}

void DecksScreenState::setSaveDebounce(int milliseconds) {
  // Negative delays count as 0, so -5 saves on the next firing of a zero timer.
  const std::chrono::milliseconds delay{std::max(0, milliseconds)};
  if (delay == saveDebounce_) return;
  // An edit already waiting keeps the delay it was given.
  saveDebounce_ = delay;
  Q_EMIT saveDebounceChanged();
}

void DecksScreenState::setVisualLoadingMode(QObject* holder) {
  if (loadingModeHolder_ == holder) return;
  // The former holder is let go first; otherwise its later changes would still drive the budget.
  disconnect(loadingModeListener_);
  loadingModeHolder_ = holder;
  if (auto* modes = qobject_cast<VisualLoadingModeHolder*>(holder)) {
    loadingModeListener_ =
        connect(modes, &VisualLoadingModeHolder::valueChanged, this, &DecksScreenState::syncVisualLoadBudget);
  }
  syncVisualLoadBudget();
  Q_EMIT visualLoadingModeChanged();
}

void DecksScreenState::syncVisualLoadBudget() {
  // Until the home screen hands a mode over, the page counts as in the foreground.
  const QString mode = loadingModeHolder_ ? loadingModeHolder_->property("name").toString() : QStringLiteral("foreground");
  // A holder without a "name" property yields an empty text, which loadsPerFrameFor treats like
  // the foreground.
  visualLoadController_->setLoadsPerFrame(detail::loadsPerFrameFor(mode, cardPoolScrolling_));
}

void DecksScreenState::handleCardPoolScrollingChanged(bool scrolling) {
  if (scrolling == cardPoolScrolling_) return;
  cardPoolScrolling_ = scrolling;
  syncVisualLoadBudget();
}

// Runs once; the destructor calls it again without effect if it has already been called. The
// waiting edit is handled before the timer flag is cleared, because that flag tells whether there
// is something to write.
void DecksScreenState::dispose() {
  if (disposed_) return;
  disposed_ = true;
  // An edit still waiting for its debounce is written now: sign-out and
  // closing must not lose it.
  if (pendingSaveDeck_ && saveTimerActive_) {
    if (auto snapshot = snapshotFor(*pendingSaveDeck_)) {
      // The services are copied out because the final write may still run after this object is
      // gone.
      auto write = services_.saveDecks;
      auto report = services_.reportError;
      auto previous = swallowFailure(saveQueue_);
      // The lambda captures nothing and takes its data as parameters: a coroutine keeps its
      // parameters in its own frame, whereas captures would die with the lambda object at the end
      // of this block.
      auto last = [](Future<void> before, std::function<Future<void>(std::vector<SavedDeck>)> save,
                     std::vector<SavedDeck> decks, std::function<void(const QString&)> reportError) -> Future<void> {
        co_await before;
        try {
          co_await save(std::move(decks));
        } catch (...) {
          if (!isSyncPending(std::current_exception())) reportError(failureText(std::current_exception()));
        }
      };
      saveQueue_ = last(previous, write, std::move(*snapshot), report);
    }
  }
  pendingSaveDeck_.reset();
  saveTimer_.cancel();
  saveTimerActive_ = false;
  hoverTimer_.cancel();
  syncRetryTimer_.cancel();
  initialContentTimer_.cancel();
  frameTasks_.clear();
  focusFrameTask_.cancel();
  noticeTimer_.cancel();
  *alive_ = false;
  if (visualLoadController_ != nullptr) visualLoadController_->dispose();
}

// ---------------------------------------------------------------------------
// Loading

void DecksScreenState::loadData() { decksScreenStateDetach(runLoadData()); }

// Replaces the catalogue and what is derived from it together, so that the lookup, the number
// order and the filter cache do not mix old and new cards. If an id occurs twice, the later card
// wins in the lookup.
void DecksScreenState::installCards(const std::vector<cards::TidewakeCardPtr>& loadedCards) {
  cards::TidewakeCardsById byId;
  for (const auto& card : loadedCards) byId.insert_or_assign(card->id(), card);
  auto sorted = loadedCards;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return detail::compareCardsForPool(*a, *b) < 0; });
  auto byNumber = sorted;
  // This second order ignores cost and category. numberOrder_ then gives a card's place in it by
  // pointer; allCards_ holds the same cards and so keeps those pointers valid.
  std::stable_sort(byNumber.begin(), byNumber.end(), [](const auto& a, const auto& b) {
    return detail::compareCardsForPool(*a, *b, CardPoolSortMode::number, false) < 0;
  });
  numberOrder_.clear();
  for (std::size_t i = 0; i < byNumber.size(); ++i) numberOrder_.emplace(byNumber[i].get(), i);
  allCards_ = std::move(sorted);
  // A fresh object gives the new list an identity of its own, even if its contents equal the
  // former list's.
  allCardsIdentity_ = std::make_shared<int>(0);
  cardsById_ = std::move(byId);
  filteredCardsKey_.reset();
  filteredCardsCache_.clear();
}

Future<void> DecksScreenState::runLoadData() {
  auto alive = alive_;
  // Remembers the deck revision at the start. If it has moved on by the time the load ends, the
  // decks on screen are newer than those read and are kept.
  const int revision = deckRevision_;
  loading_ = true;
  loadError_.reset();
  changed();
  try {
    // Both loads are started before either is awaited, so that neither has to wait for the other
    // to begin.
    auto cardsLoad = services_.loadAllCards();
    auto decksLoad = services_.loadDecks();
    auto loadedCards = co_await cardsLoad;
    auto loadedDecks = co_await decksLoad;
    if (!*alive) co_return;
    auto ordered = detail::orderDecksForDisplay(loadedDecks);
    auto pendingCheck = services_.hasPendingDecks();
    const bool pending = co_await pendingCheck;
    if (!*alive) co_return;
    std::erase_if(ordered, [](const SavedDeck& d) { return detail::isEmptyDraft(d); });

    installCards(loadedCards ? *loadedCards : std::vector<cards::TidewakeCardPtr>{});
    if (deckRevision_ == revision) {
      decks_ = ordered;
      // An empty library gets a draft, so that there is something to edit.
      if (decks_.empty() && !draftDeck_) draftDeck_ = newDraftDeck();
    }
    persistedDeckIds_.clear();
    // These are the ids found in storage, recorded even when the decks on screen were kept;
    // deletions consult them to decide whether there is a stored copy.
    for (const auto& deck : ordered) persistedDeckIds_.insert(deck.id());
    const auto previous = selectedDeckId_;
    selectedDeckId_ = resolveSelectedDeckId(decks_);
    // The first load and a changed selection choose the mode afresh; a reload with the same
    // selection leaves the user's mode alone.
    if (!loaded_ || selectedDeckId_ != previous) {
      const SavedDeck* selected = nullptr;
      if (draftDeck_ && selectedDeckId_ == draftDeck_->id()) selected = &*draftDeck_;
      for (const auto& deck : decks_)
        if (selectedDeckId_ && deck.id() == *selectedDeckId_) selected = &deck;
      deckBuilderMode_ = detail::defaultDeckBuilderModeFor(selected);
      deckBuilderModeDeckId_ = selectedDeckId_;
    }
    loaded_ = true;
    loading_ = false;
    if (pending) saveMessage_ = QString::fromStdString(DeckSyncPendingException().what());
    else saveMessage_.reset();
    changed();
    Q_EMIT poolChanged();
  } catch (...) {
    if (!*alive) co_return;
    const auto failure = std::current_exception();
    loadError_ = failureText(failure);
    loading_ = false;
    changed();
    services_.reportError(*loadError_);
    // The initial content is prepared after a failed load as well, so whoever waits for it can
    // still go on.
    decksScreenStateDetach(prepareInitialContent());
    co_return;
  }
  decksScreenStateDetach(prepareInitialContent());
  focusSearchField();
}

void DecksScreenState::putOff(const std::function<ScheduledTask(std::function<void()>)>& schedule,
                              std::function<void()> step) {
  // Tasks that have run are removed on the next call rather than when they finish. Those still
  // waiting stay in the list, where dispose can drop them.
  std::erase_if(frameTasks_, [](const FrameTask& task) { return *task.ran; });
  auto ran = std::make_shared<bool>(false);
  auto task = schedule([ran, step = std::move(step)]() mutable {
    *ran = true;
    step();
  });
  frameTasks_.push_back({.ran = std::move(ran), .task = std::move(task)});
}

Future<void> DecksScreenState::nextFrame() {
  Promise<void> frame;
  putOff([this](std::function<void()> step) { return scheduler().afterNextFrame(std::move(step)); },
         [frame]() mutable { frame.resolve(); });
  return frame.future();
}

Future<void> DecksScreenState::prepareInitialContent() {
  auto alive = alive_;
  if (initialContentPrepared_ || !*alive) co_return;
  // Set before the first wait, so that a later load does not prepare the content a second time.
  initialContentPrepared_ = true;
  co_await nextFrame();
  if (!*alive) co_return;
  co_await nextFrame();
  if (!*alive) co_return;
  // Settled by whichever comes first, the visuals being idle or the time bound. At the bound the
  // pending fallbacks are revealed, so a slow picture does not hold the page back.
  Promise<void> settled;
  auto idle = visualLoadController_->whenIdle();
  idle.then([settled](const Future<void>& done) mutable {
    if (done.hasError()) settled.reject(done.error());
    else settled.resolve();
  });
  initialContentTimer_ = scheduler().singleShot(initialContentBound, [this, settled]() mutable {
    if (settled.isDone()) return;
    visualLoadController_->revealPendingFallbacks();
    settled.resolve();
  });
  try {
    co_await settled.future();
  } catch (...) {
    co_return;
  }
  if (!*alive) co_return;
  initialContentTimer_.cancel();
  co_await nextFrame();
  if (*alive) Q_EMIT initialContentReady();
}

// Asks for the focus at once and again after the next frame, checking again whether the page is
// still shown, as it may have been left in between.
void DecksScreenState::focusSearchField() {
  if (!shown()) return;
  services_.requestSearchFocus();
  // A newer request replaces the one still waiting for its frame.
  focusFrameTask_ = scheduler().afterNextFrame([this] {
    if (shown()) services_.requestSearchFocus();
  });
}

void DecksScreenState::handleSearchFocusChanged(bool focused) {
  Q_EMIT searchFocusChanged(focused);
  changed();
}

void DecksScreenState::setSearchText(const QString& text) {
  if (text == searchText_) return;
  searchText_ = text;
  Q_EMIT searchTextChanged();
  clearHoveredCardIfNotVisible();
  changed();
  Q_EMIT poolChanged();
}

void DecksScreenState::handleCardCatalogChanged() {
  const auto active = services_.activeCards();
  // An empty or missing catalogue is ignored, so the cards already installed stay usable.
  if (!shown() || !active || active->empty()) return;
  installCards(*active);
  if (hoveredCardId_) {
    const auto card = cardsById_.find(*hoveredCardId_);
    // The hovered card is looked up again by id, since the old pointer belongs to the replaced
    // catalogue; if the id is gone, there is no hovered card.
    hoveredCard_ = card == cardsById_.end() ? nullptr : card->second;
    Q_EMIT hoveredCardChanged();
  }
  changed();
  Q_EMIT poolChanged();
}

// ---------------------------------------------------------------------------
// Decks, selection and names

SavedDeck DecksScreenState::newDraftDeck() const {
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(scheduler().now().time_since_epoch()).count();
  // The microsecond stamp becomes the digits after "deck-", which deckCreationSequence reads back
  // to number decks by age.
  const auto stamp = std::to_string(micros);
  return SavedDeck("deck-" + stamp, "Deck " + stamp, "", {}, std::nullopt, false, nextTopLibraryOrder());
}

// One below the smallest order puts a new deck first: 4 and -2 give -3. Decks without an order are
// skipped, and if none has one the result is -1.
std::int64_t DecksScreenState::nextTopLibraryOrder() const {
  std::optional<std::int64_t> smallest;
  for (const auto& deck : decks_)
    if (deck.libraryOrder() && (!smallest || *deck.libraryOrder() < *smallest)) smallest = deck.libraryOrder();
  return smallest ? *smallest - 1 : -1;
}

// Falls back to the first deck if the selected id is not found. The pointer leads into draftDeck_
// or decks_ and must not be kept across a change of either.
const SavedDeck* DecksScreenState::selectedDeck() const {
  if (draftDeck_ && selectedDeckId_ == draftDeck_->id()) return &*draftDeck_;
  if (selectedDeckId_) {
    for (const auto& deck : decks_)
      if (deck.id() == *selectedDeckId_) return &deck;
  }
  return decks_.empty() ? nullptr : &decks_.front();
}

std::optional<std::string> DecksScreenState::resolveSelectedDeckId(const std::vector<SavedDeck>& decks) const {
  // With an empty list the draft is chosen whatever was selected before. Otherwise a selected id
  // that has vanished from the list gives way to the first deck.
  if (draftDeck_ && (selectedDeckId_ == draftDeck_->id() || decks.empty())) return draftDeck_->id();
  if (decks.empty()) return std::nullopt;
  if (selectedDeckId_) {
    for (const auto& deck : decks)
      if (deck.id() == *selectedDeckId_) return selectedDeckId_;
  }
  return decks.front().id();
}

DeckBuilderMode DecksScreenState::effectiveDeckBuilderModeFor(const SavedDeck* deck) const {
  if (deck == nullptr) return DeckBuilderMode::edit;
  // The chosen mode belongs to one deck id. Another deck gets its default, so a mode does not
  // carry over when the selection changes.
  if (deckBuilderModeDeckId_ == deck->id()) return deckBuilderMode_;
  return detail::defaultDeckBuilderModeFor(deck);
}

std::map<std::string, std::string> DecksScreenState::deckDisplayNames() const {
  return detail::deckDisplayNames(decks_, cardsById_);
}

// ---------------------------------------------------------------------------
// Saving

QString DecksScreenState::saveStatus() const {
  if (saving_) return QStringLiteral("Saving...");
  return saveMessage_ ? QStringLiteral("Saved locally - Retry") : QStringLiteral("Saved");
}

QString DecksScreenState::shownSaveMessage() const {
  // The message is stored in English and turned into the shown text only here, because syncing
  // compares the stored English wording.
  return saveMessage_ ? shownFailureText({.english = saveMessage_->toStdString()}) : QString();
}

QString DecksScreenState::importRefusal() const {
  if (!importRefusal_) return {};
  return appTr(QStringLiteral("Import failed: ")) + shownFailureText({.english = importRefusal_->toStdString(),
                                                                     .fromServer = false});
}

void DecksScreenState::reportFailure(std::exception_ptr failure, bool alwaysReport) {
  if (alwaysReport || !isSyncPending(failure)) services_.reportError(failureText(failure));
}

// An edit may have been taken before the library was reordered. If it carries order 3 and the list
// now says -1, it is saved with -1; a listed deck without an order leaves the edit's own.
SavedDeck DecksScreenState::withCurrentLibraryOrder(const SavedDeck& deck) const {
  for (const auto& listed : decks_) {
    if (listed.id() != deck.id()) continue;
    if (listed.libraryOrder() == deck.libraryOrder() || !listed.libraryOrder()) return deck;
    return deck.copyWith({.libraryOrder = listed.libraryOrder()});
  }
  return deck;
}

void DecksScreenState::flushWaitingEditOfOtherDeck(const std::string& deckId) {
  // The debounce is about to be cancelled: an edit of another deck that waits
  // for it is written now instead of being dropped.
  if (pendingSaveDeck_ && pendingSaveDeck_->id() != deckId && saveTimerActive_) {
    // The edit is moved out and the timer stopped before saving, so that it is written once and
    // not again by the timer.
    auto waiting = std::move(*pendingSaveDeck_);
    pendingSaveDeck_.reset();
    saveTimer_.cancel();
    saveTimerActive_ = false;
    decksScreenStateDetach(saveDeckNow(std::move(waiting)));
  }
}

// Restarts the delay with each edit, so a burst ends in a single save: at 500 ms, edits at 0 and
// 300 ms are written at 800 ms. An empty draft is not saved; its stored copy is deleted instead.
void DecksScreenState::queueSave(const SavedDeck& deck) {
  if (detail::isEmptyDraft(deck)) {
    flushWaitingEditOfOtherDeck(deck.id());
    pendingSaveDeck_.reset();
    saveTimer_.cancel();
    saveTimerActive_ = false;
    // Earlier writes may still be under way, so the status goes on showing them.
    saving_ = writesRunning();
    saveMessage_.reset();
    changed();
    decksScreenStateDetach(deletePersistedEmptyDraft(deck));
    return;
  }
  pendingSaveDeck_ = withCurrentLibraryOrder(deck);
  saveTimer_.cancel();
  saving_ = true;
  saveMessage_.reset();
  changed();
  saveTimerActive_ = true;
  saveTimer_ = scheduler().singleShot(saveDebounce_, [this] {
    saveTimerActive_ = false;
    // Taking the edit out also clears the field, which would otherwise hold off
    // syncDecksFromClient.
    auto waiting = std::exchange(pendingSaveDeck_, std::nullopt);
    if (waiting) decksScreenStateDetach(saveDeckNow(std::move(*waiting)));
  });
}

// Builds the whole list to write, with the given version in place of the listed one. A deck that
// is not in decks_ is not added, so it must be listed first. Empty or nameless decks give no
// snapshot.
std::optional<std::vector<SavedDeck>> DecksScreenState::snapshotFor(const SavedDeck& given) const {
  const auto deck = withCurrentLibraryOrder(given);
  if (detail::isEmptyDraft(deck) || detail::trimmedText(deck.name()).empty()) return std::nullopt;
  std::vector<SavedDeck> list;
  for (const auto& listed : decks_) {
    const auto& chosen = listed.id() == deck.id() ? deck : listed;
    if (!detail::isEmptyDraft(chosen)) list.push_back(chosen);
  }
  return list;
}

Future<void> DecksScreenState::saveDeckNow(SavedDeck given) {
  auto alive = alive_;
  const auto deck = withCurrentLibraryOrder(given);
  if (detail::isEmptyDraft(deck)) {
    co_await deletePersistedEmptyDraft(deck);
    if (!*alive) co_return;
    saving_ = writesRunning();
    saveMessage_.reset();
    changed();
    co_return;
  }
  if (detail::trimmedText(deck.name()).empty()) {
    saving_ = writesRunning();
    saveMessage_ = QStringLiteral("Name required");
    changed();
    co_return;
  }
  // The snapshot has a value here: the checks above have ruled out an empty deck and a blank name,
  // the two cases in which snapshotFor gives none.
  co_await persistDeckSnapshot(*snapshotFor(deck));
}

// Starts the write once the previous one has ended, well or badly. The queue keeps a version that
// cannot fail, while the caller gets the real one: if A fails, B still runs and A's caller sees
// the error.
Future<void> DecksScreenState::chainWrite(std::vector<SavedDeck> snapshot) {
  auto previous = saveQueue_;
  auto save = services_.saveDecks;
  auto write = [](Future<void> before, std::function<Future<void>(std::vector<SavedDeck>)> saveDecks,
                  std::vector<SavedDeck> decks) -> Future<void> {
    co_await swallowFailure(before);
    co_await saveDecks(std::move(decks));
  };
  auto thisWrite = write(previous, save, std::move(snapshot));
  saveQueue_ = swallowFailure(thisWrite);
  return thisWrite;
}

Future<void> DecksScreenState::persistDeckSnapshot(std::vector<SavedDeck> decks) {
  auto alive = alive_;
  std::erase_if(decks, [](const SavedDeck& d) { return detail::isEmptyDraft(d); });
  // Numbers the saves so that only the latest one settles the status. If save 2 starts while save
  // 1 runs, save 1 returns without touching it, as save 2 carries the newer list.
  const int generation = ++saveGeneration_;
  saving_ = true;
  saveMessage_.reset();
  changed();
  std::set<std::string> ids;
  // The ids are collected now because the decks are moved into the write below.
  for (const auto& deck : decks) ids.insert(deck.id());
  ++writesRunning_;
  auto write = chainWrite(std::move(decks));
  std::exception_ptr failure;
  try {
    co_await write;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive) co_return;
  // Counted down before the generation check, so that overtaken writes do not stay in the count.
  --writesRunning_;
  if (saveGeneration_ != generation) co_return;
  if (!failure) {
    persistedDeckIds_ = std::move(ids);
    // Another edit may have begun its debounce during the write; the status then stays at saving.
    saving_ = saveTimerActive_;
    changed();
    co_return;
  }
  saving_ = saveTimerActive_;
  saveMessage_ = failureText(failure);
  changed();
  reportFailure(failure, false);
}

Future<void> DecksScreenState::deletePersistedEmptyDraft(SavedDeck deck) {
  auto alive = alive_;
  if (!persistedDeckIds_.contains(deck.id())) co_return;
  try {
    co_await services_.deleteDeck(deck.id());
    if (!*alive) co_return;
    // Forgotten only after the deletion has succeeded, so that after a failure the deck still
    // counts as stored and a later call tries again.
    persistedDeckIds_.erase(deck.id());
    changed();
  } catch (...) {
    if (!*alive) co_return;
    saveMessage_ = failureText(std::current_exception());
    changed();
    reportFailure(std::current_exception(), false);
  }
}

// The caller says whether the deck was stored; unlike deletePersistedEmptyDraft, this neither
// consults nor changes persistedDeckIds_.
Future<void> DecksScreenState::deletePersistedDeckIfNeeded(SavedDeck deck, bool wasPersisted) {
  auto alive = alive_;
  if (!wasPersisted) co_return;
  try {
    co_await services_.deleteDeck(deck.id());
  } catch (...) {
    if (!*alive) co_return;
    saveMessage_ = failureText(std::current_exception());
    changed();
    reportFailure(std::current_exception(), false);
  }
}

// ---------------------------------------------------------------------------
// Synchronisation with the server's list

Future<void> DecksScreenState::syncDecksFromClient() {
  auto alive = alive_;
  if (!*alive || !loaded_ || !services_.signedInServerDecks()) co_return;
  // Local edits go first: while one is waiting or being written, the server's list would overwrite
  // it, so the sync is tried again later.
  if (saving_ || saveTimerActive_ || pendingSaveDeck_) {
    syncRetryTimer_ = scheduler().singleShot(deckSyncRetryDelay, [this] { decksScreenStateDetach(syncDecksFromClient()); });
    co_return;
  }
  bool pending = true;
  try {
    pending = co_await services_.hasPendingDecks();
  } catch (...) {
    if (*alive) reportFailure(std::current_exception(), true);
    co_return;
  }
  // Decks that have not reached the server yet are missing from its list, so taking it over now
  // would lose them.
  if (pending || !*alive) co_return;
  // Read again after the wait, as the user may have signed out or the server's list may have
  // changed.
  const auto server = services_.signedInServerDecks();
  if (!server) co_return;
  auto incoming = detail::orderDecksForDisplay(*server);
  std::erase_if(incoming, [](const SavedDeck& d) { return detail::isEmptyDraft(d); });
  // Equal lists are left untouched, which spares the page a refresh. Nothing is pending at this
  // point, so a message about decks saved on this device is out of date and is cleared.
  if (detail::sameDeckSnapshots(decks_, incoming)) {
    if (startsWithSavedOnDevice(saveMessage_)) {
      saveMessage_.reset();
      changed();
    }
    co_return;
  }
  const auto previous = selectedDeckId_;
  decks_ = std::move(incoming);
  persistedDeckIds_.clear();
  for (const auto& deck : decks_) persistedDeckIds_.insert(deck.id());
  if (startsWithSavedOnDevice(saveMessage_)) saveMessage_.reset();
  if (decks_.empty() && !draftDeck_) draftDeck_ = newDraftDeck();
  selectedDeckId_ = resolveSelectedDeckId(decks_);
  // Mode and hovered card are reset only if the selected deck has changed; a sync that keeps the
  // selection does not disturb the user.
  if (selectedDeckId_ != previous) {
    deckBuilderMode_ = detail::defaultDeckBuilderModeFor(selectedDeck());
    deckBuilderModeDeckId_ = selectedDeckId_;
    assignHoveredCard(nullptr);
  }
  changed();
  Q_EMIT poolChanged();
}

}  // namespace zelk::online::decks
