/*
 * Loads the card catalogue and the account's decks, then derives what the play page shows from
 * them and from the client. A load runs as one coroutine, loadData, which waits for the catalogue,
 * the decks and the prefetches in turn and publishes its results just before the state turns
 * ready. Until then the client's and the catalogue's change signals are ignored; afterwards they
 * replace decks_, replays_ and cardsById_. Poster, legality, bounty and Play button values are
 * computed on each read, so a change to their inputs has to be followed by stateChanged. Player
 * actions are coroutines too, and those that wait hold a QPointer to the controller, because the
 * page can close before the answer comes.
 */
#include "battle/battle_screen.h"

#include "battle/local_self_game_session.h"
#include "localization/application_localization_controller.h"
#include "cards/card_repository.h"
#include "cards/card_visual_views.h"
#include "navigation/app_error_notifications.h"
#include "online/online_deck_conversion.h"
#include "settings/ui_preferences_controller.h"

#include <QDebug>
#include <QFuture>

#include <algorithm>

namespace zelk::online::battle {
namespace {

using detail::BattleMode;
using protocol::OnlinePrivateRoomFormat;
using protocol::OnlineRankedFormat;

// The pointers are borrowed, not owned. The scheduler is looked up at each use, but a controller
// connects to the catalogue's signal in its constructor, so a test catalogue has to be set before
// the controller is made.
Scheduler* testScheduler = nullptr;
BattleCardCatalog* testCatalog = nullptr;
std::function<void(const QString&)> testDebugLog;
std::function<void(const std::vector<cards::TidewakeCardPtr>&)> testPictureDecoder;

// A string_view need not end in a zero byte, so its size is passed along.
QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

// The process's catalogue as the lobby reads it.
class RepositoryCardCatalog final : public BattleCardCatalog {
 public:
  // Forwards the repository's revision signal as the catalogue's own, so the lobby listens in the
  // same way to this class and to a test catalogue.
  RepositoryCardCatalog() {
    connect(&cards::CardRepository::shared(), &cards::CardRepository::catalogRevisionChanged, this,
            &BattleCardCatalog::revisionChanged);
  }

  // Turns the repository's QFuture into the Future that the lobby's coroutines await. Passing this
  // as the context runs the continuation in this object's thread. The lambda resolves its own copy
  // of the promise, which shares its state with the one whose future is returned.
  Future<cards::TidewakeCardList> loadAllCards() override {
    Promise<cards::TidewakeCardList> loaded;
    cards::CardRepository::shared().loadAllCards().then(this, [loaded](QFuture<cards::TidewakeCardList> done) mutable {
      try {
        // result() rethrows a failure kept in the QFuture, which is how a failed load reaches the
        // catch below and then the awaiting coroutine.
        loaded.resolve(done.result());
      } catch (...) {
        loaded.reject(std::current_exception());
      }
    });
    return loaded.future();
  }

  cards::TidewakeCardList activeCards() const override { return cards::CardRepository::shared().activeCards(); }
};

// Converts the client's decks in their given order and leaves out those without a leader, since
// the poster, the bounty and the status label all start from the leader id.
std::vector<decks::SavedDeck> keptDecks(const std::vector<protocol::OnlineSavedDeck>& online) {
  std::vector<decks::SavedDeck> kept;
  for (const auto& deck : online) {
    auto saved = SavedDeckFromOnline::toSavedDeck(deck);
    // The id is trimmed for this test only: a leader id of blanks counts as none, while a kept
    // deck keeps its id as it was.
    if (QString::fromStdString(saved.leaderId()).trimmed().isEmpty()) continue;
    kept.push_back(std::move(saved));
  }
  return kept;
}

// A null list gives an empty map and null cards are skipped. When two cards share an id, the later
// one in the list wins.
cards::TidewakeCardsById byId(const cards::TidewakeCardList& list) {
  cards::TidewakeCardsById result;
  if (!list) return result;
  for (const auto& card : *list) {
    if (card) result.insert_or_assign(card->id(), card);
  }
  return result;
}

// A prefetch swallows its failure, whether the request fails at once or later.
Future<void> prefetch(std::function<Future<void>()> action) {
  // The action was taken by value, so the coroutine's frame keeps it, and what it captured, alive
  // during the wait even after the caller has returned.
  try {
    co_await action();
  } catch (...) {
  }
}

}  // namespace

// A test sink replaces the normal debug output; a line never goes to both.
void detail::writeBattleDebugLog(const QString& line) {
  if (testDebugLog) {
    testDebugLog(line);
    return;
  }
  qDebug().noquote() << line;
}

void BattleScreenController::setPictureDecoderForTesting(
    std::function<void(const std::vector<cards::TidewakeCardPtr>&)> decoder) {
  testPictureDecoder = std::move(decoder);
}

void BattleScreenController::setSchedulerForTesting(Scheduler* scheduler) { testScheduler = scheduler; }
void BattleScreenController::setCardCatalogForTesting(BattleCardCatalog* catalog) { testCatalog = catalog; }
void BattleScreenController::setDebugLogForTesting(std::function<void(const QString&)> sink) {
  testDebugLog = std::move(sink);
}

BattleScreenController::BattleScreenController(QObject* parent) : QObject(parent) {
  connect(&deckPicker_, &DeckPickerRequest::pickerChanged, this, &BattleScreenController::pickerChanged);
  // The connection is kept because the catalogue outlives the controller and the destructor cuts
  // it by hand. It belongs to whichever catalogue was in force at construction.
  catalogListener_ =
      connect(&catalog(), &BattleCardCatalog::revisionChanged, this, &BattleScreenController::handleCardCatalogChanged);
}

BattleScreenController::~BattleScreenController() {
  disconnect(catalogListener_);
  disconnect(clientListener_);
  deckPicker_.dismissPicker();
  if (localMatchHost_) {
    // The host may live on under the match screen, so its signals to this lobby are cut first. The
    // QPointer is null if the host has already gone.
    disconnect(localMatchHost_, nullptr, this, nullptr);
    // A host whose match screen is open goes after that screen, not with the lobby.
    if (localMatchHost_->parent() == this) delete localMatchHost_.data();
  }
}

Scheduler& BattleScreenController::scheduler() const {
  return testScheduler != nullptr ? *testScheduler : QtEventLoopScheduler::instance();
}

BattleCardCatalog& BattleScreenController::sharedCardCatalog() {
  if (testCatalog != nullptr) return *testCatalog;
  // Made on first use and never deleted, so a controller destroyed late in shutdown still finds
  // it.
  static RepositoryCardCatalog* shared = new RepositoryCardCatalog;
  return *shared;
}

BattleCardCatalog& BattleScreenController::catalog() const { return sharedCardCatalog(); }

void BattleScreenController::componentComplete() {
  // Set before startLoad and never cleared: from now on setClient may start a load by itself.
  completed_ = true;
  // Without a client there is nothing to load; the home screen is not kept waiting.
  if (lobbyClient() == nullptr) {
    // With no client the signal goes out at once instead of two frames later. A client set
    // afterwards starts a real load, which resets this flag and reports again.
    initialContentReported_ = true;
    Q_EMIT initialContentReady();
  }
  // Does nothing without a client; setClient then starts the load when one arrives.
  startLoad();
}

void BattleScreenController::setClient(QObject* client) {
  if (client_ == client) return;
  // The old client has to be let go before client_ changes, otherwise its later changes would
  // still refresh this page.
  disconnect(clientListener_);
  client_ = client;
  if (auto* lobby = lobbyClient()) {
    clientListener_ = connect(lobby, &BattleLobbyClient::changed, this, &BattleScreenController::refreshFromClient);
  }
  Q_EMIT clientChanged();
  // A client set while the QML object is still being built waits for componentComplete. A load
  // starts here only from idle, so not while one is running or after one has finished.
  if (completed_ && loadState_ == LoadState::idle) startLoad();
}

QObject* BattleScreenController::preferencesObject() const { return preferences_; }

void BattleScreenController::setPreferences(QObject* preferences) {
  if (preferences_ == preferences) return;
  preferences_ = preferences;
  Q_EMIT preferencesChanged();
}

// Null both when no client is set, or it was destroyed, and when the object is of another type.
// Callers therefore test the result, and loadData asks again after each wait.
BattleLobbyClient* BattleScreenController::lobbyClient() const { return qobject_cast<BattleLobbyClient*>(client_); }

settings::UiPreferencesController* BattleScreenController::uiPreferences() const {
  return qobject_cast<settings::UiPreferencesController*>(preferences_);
}

// Empty without a client or without an account. The signed-in state follows from it, and
// per-account preferences are neither read nor written when it is empty.
std::optional<QString> BattleScreenController::accountIdText() const {
  const auto* lobby = lobbyClient();
  if (lobby == nullptr) return std::nullopt;
  const auto id = lobby->accountId();
  if (!id) return std::nullopt;
  return QString::fromStdString(*id);
}

std::string BattleScreenController::playmatId() const {
  const auto* preferences = uiPreferences();
  return preferences != nullptr ? preferences->playmatId().toStdString() : std::string("blue");
}

void BattleScreenController::setPageWidth(double width) {
  if (pageWidth_ == width) return;
  pageWidth_ = width;
  Q_EMIT layoutChanged();
}

void BattleScreenController::setPageHeight(double height) {
  if (pageHeight_ == height) return;
  pageHeight_ = height;
  Q_EMIT layoutChanged();
}

// Computed from the page size and from whether the private mode is selected, which is why a change
// of mode has to emit layoutChanged as well as stateChanged.
BattleLobbyLayout BattleScreenController::layout() const {
  return battleLobbyLayout(pageWidth_, pageHeight_, mode_ == BattleMode::private_);
}

QVariantMap BattleScreenController::layoutMap() const {
  const auto l = layout();
  return {{"marginX", l.marginX},
          {"marginY", l.marginY},
          {"contentWidth", l.contentWidth},
          {"contentHeight", l.contentHeight},
          {"compact", l.compact},
          {"railWidth", l.railWidth},
          {"railGap", l.railGap},
          {"innerMargin", l.innerMargin},
          {"controlHeight", l.controlHeight},
          {"gap", l.gap},
          {"posterHeight", l.posterHeight},
          {"posterWidth", l.posterWidth},
          {"sideWidth", l.sideWidth},
          {"sideBoxWidth", l.sideBoxWidth},
          {"sideBoxHeight", l.sideBoxHeight},
          {"compactButtonGap", l.compactButtonGap},
          {"compactButtonHeight", l.compactButtonHeight}};
}

// --- Loading ------------------------------------------------------------------

void BattleScreenController::startLoad() {
  if (lobbyClient() == nullptr || loadState_ == LoadState::loading) return;
  loadState_ = LoadState::loading;
  initialContentReported_ = false;
  // Numbers the loads so that work left over from an earlier one can tell that it is out of date.
  // It is raised before loadData starts, which gets its own number as an argument.
  const int generation = ++loadGeneration_;
  Q_EMIT stateChanged();
  loadData(generation);
}

void BattleScreenController::retryLoad() {
  // Only a failed load can be retried, so a repeated tap does nothing once the first has moved the
  // state to loading.
  if (loadState_ != LoadState::failed) return;
  cardsById_.clear();
  decks_.clear();
  replays_.clear();
  loadState_ = LoadState::idle;
  startLoad();
}

Future<void> BattleScreenController::loadData(int generation) {
  QPointer<BattleScreenController> self(this);
  // The pointer is tested first, because loadGeneration_ is read through this, which must not be
  // touched once the controller is gone.
  const auto stillCurrent = [&] { return self && loadGeneration_ == generation; };
  auto* lobby = lobbyClient();
  cards::TidewakeCardList cards;
  bool failed = false;
  try {
    // A failure is only noted in the flag here. The state is changed further down, after the check
    // that the controller still exists and that this load is still the current one.
    cards = co_await catalog().loadAllCards();
  } catch (const std::exception& error) {
    detail::writeBattleDebugLog(QStringLiteral("Battle data unavailable: ") + QString::fromUtf8(error.what()));
    failed = true;
  } catch (...) {
    failed = true;
  }
  if (!stillCurrent()) co_return;
  lobby = lobbyClient();
  if (failed || lobby == nullptr) {
    loadState_ = LoadState::failed;
    Q_EMIT stateChanged();
    scheduleInitialContentReady();
    co_return;
  }

  // Decks the client already holds are used without a request. If the request fails, the client's
  // list is read once more, and an account with no decks still gets a ready page.
  auto onlineDecks = lobby->decks();
  if (onlineDecks.empty()) {
    try {
      onlineDecks = co_await lobby->listDecks();
    } catch (...) {
    }
    if (!stillCurrent()) co_return;
    lobby = lobbyClient();
    if (lobby == nullptr) co_return;
    if (onlineDecks.empty()) onlineDecks = lobby->decks();
  }

  const auto account = accountIdText();
  std::optional<QString> storedDeckId;
  auto* preferences = uiPreferences();
  // Preferences that cannot be read fail the whole load, whereas a failed write later on only
  // shows a notification.
  if (account && preferences != nullptr) {
    std::optional<QString> storedMode;
    std::optional<QString> storedFormat;
    try {
      storedDeckId = preferences->battleDeckIdForAccount(*account);
      storedMode = preferences->battleModeForAccount(*account);
      storedFormat = preferences->battlePrivateFormatForAccount(*account);
    } catch (const std::exception& error) {
      detail::writeBattleDebugLog(QStringLiteral("Battle data unavailable: ") + QString::fromUtf8(error.what()));
      loadState_ = LoadState::failed;
      Q_EMIT stateChanged();
      scheduleInitialContentReady();
      co_return;
    }
    // A missing or unknown stored name falls back to the standard mode, and below to the unlimited
    // format. When signed out, both keep the values they had.
    mode_ = detail::battleModeFromName(storedMode.value_or(QString()).toStdString()).value_or(BattleMode::standard);
    privateRoomFormat_ = detail::privateRoomFormatFromName(storedFormat.value_or(QString()).toStdString())
                             .value_or(OnlinePrivateRoomFormat::unlimited);
  }

  // Read after the stored mode and format are restored, so that the board fetched is the one those
  // settings show.
  const auto leaderboardFormat = activeLeaderboardFormat();
  std::function<Future<void>()> replays = [lobby] { return lobby->listReplays(); };
  std::function<Future<void>()> profile = [lobby] { return lobby->getRankedProfile(); };
  std::function<Future<void>()> leaderboard = [lobby, leaderboardFormat] {
    return lobby->getRankedLeaderboard(leaderboardFormat, true);
  };
  std::function<Future<void>()> news = [lobby] { return lobby->listNews(); };
  // All four requests are issued before the first is awaited, so they can overlap. Each swallows
  // its failure, so replays, profile, leaderboard or news that cannot be had do not stop the page
  // from getting ready.
  const std::vector<Future<void>> prefetches{prefetch(replays), prefetch(profile), prefetch(leaderboard),
                                             prefetch(news)};
  for (const auto& running : prefetches) co_await running;
  if (!stillCurrent()) co_return;
  lobby = lobbyClient();
  if (lobby == nullptr) co_return;

  replays_ = lobby->replays();
  decks_ = keptDecks(onlineDecks);
  selectedDeckId_.reset();
  // The stored deck is taken only if it is still among the kept decks; otherwise the first one is.
  // With "b" stored and decks "a" and "c" left, "a" is selected and then saved in place of "b".
  // With no decks nothing is selected and the stored id stays untouched.
  if (storedDeckId) {
    for (const auto& deck : decks_) {
      if (deck.id() == storedDeckId->toStdString()) selectedDeckId_ = deck.id();
    }
  }
  if (!selectedDeckId_ && !decks_.empty()) selectedDeckId_ = decks_.front().id();
  if (account && preferences != nullptr && selectedDeckId_ &&
      (!storedDeckId || storedDeckId->toStdString() != *selectedDeckId_)) {
    try {
      preferences->setBattleDeckIdForAccount(*account, QString::fromStdString(*selectedDeckId_));
    } catch (const std::exception& error) {
      // The selection still holds for this session; only saving it failed.
      AppErrorNotifications::instance().show(error);
    }
  }
  cardsById_ = byId(cards);
  loadState_ = LoadState::ready;
  // The client's own decks from here on, so that decks saved elsewhere show.
  decks_ = keptDecks(lobby->decks().empty() ? onlineDecks : lobby->decks());
  Q_EMIT stateChanged();
  // A stored private mode gives the poster less height.
  Q_EMIT layoutChanged();
  scheduleInitialContentReady();
  scheduleProfileVisualPrecache();
}

void BattleScreenController::refreshFromClient() {
  // During a load the results are published by loadData, so earlier changes are dropped here.
  // selectedDeckId_ is left alone even if its deck has gone, as selectedRankedDeck copes with
  // that.
  if (loadState_ != LoadState::ready) return;
  auto* lobby = lobbyClient();
  if (lobby == nullptr) return;
  decks_ = keptDecks(lobby->decks());
  replays_ = lobby->replays();
  Q_EMIT stateChanged();
  scheduleProfileVisualPrecache();
}

void BattleScreenController::scheduleProfileVisualPrecache() {
  // Runs once until the catalogue changes. When signed out it returns before the flag is set, so a
  // refresh after signing in can still schedule it.
  if (profilePrecacheScheduled_ || !signedIn()) return;
  profilePrecacheScheduled_ = true;
  profilePrecacheTask_ = scheduler().afterNextFrame([this] {
    auto* lobby = lobbyClient();
    if (lobby == nullptr) return;
    // The leaders the profile window and the match history open with.
    std::vector<std::string> leaderIds;
    auto ratings = lobby->rankedProfile().ratings;
    // Highest bounty first, and more games first among equals: of two ratings at 300 with 5 and 9
    // games, the one with 9 leads. Only the front rating is used.
    std::stable_sort(ratings.begin(), ratings.end(), [](const auto& a, const auto& b) {
      return a.bounty != b.bounty ? a.bounty > b.bounty : a.games > b.games;
    });
    if (!ratings.empty()) leaderIds.push_back(ratings.front().leaderId);
    // The three first replays at most, with both leaders of each. Together with the top rating
    // that makes up to 1 + 3 * 2 = 7 ids, and repeated ids are not removed.
    for (std::size_t i = 0; i < replays_.size() && i < 3; ++i) {
      leaderIds.push_back(replays_[i].selfLeaderId);
      leaderIds.push_back(replays_[i].opponentLeaderId);
    }
    std::vector<cards::TidewakeCardPtr> leaders;
    for (const auto& id : leaderIds) {
      // Leaders the catalogue does not know are passed over.
      const auto found = cardsById_.find(id);
      if (found != cardsById_.end() && found->second) leaders.push_back(found->second);
    }
    if (testPictureDecoder) {
      testPictureDecoder(leaders);
      return;
    }
    for (const auto& leader : leaders) {
      cards::precacheCardVisual(this, QString::fromStdString(leader->id()), QString::fromStdString(leader->set()),
                         cards::CardVisualSize::large, std::nullopt);
    }
  });
}

void BattleScreenController::handleCardCatalogChanged() {
  if (loadState_ != LoadState::ready) return;
  const auto active = catalog().activeCards();
  // A null or empty list is ignored and the cards already held stay, so names and legality do not
  // vanish from the poster.
  if (!active || active->empty()) return;
  cardsById_ = byId(active);
  // Cleared so that the leaders' pictures are asked for again from the new catalogue.
  profilePrecacheScheduled_ = false;
  Q_EMIT stateChanged();
  scheduleProfileVisualPrecache();
}

void BattleScreenController::scheduleInitialContentReady() {
  if (initialContentReported_) return;
  // Set when the signal is scheduled, not when it is sent, so a second call during the same load
  // adds nothing.
  initialContentReported_ = true;
  const int generation = loadGeneration_;
  // The first frame leads only to a second wait, and the signal follows that one. If load 1 fails
  // and is retried before then, the generation is 2, the check fails and the signal is left to
  // load 2.
  initialContentTask_ = scheduler().afterNextFrame([this, generation] {
    initialContentTask_ = scheduler().afterNextFrame([this, generation] {
      if (loadGeneration_ == generation) Q_EMIT initialContentReady();
    });
  });
}

QString BattleScreenController::pageState() const {
  switch (loadState_) {
    case LoadState::failed: return QStringLiteral("failed");
    case LoadState::ready: return QStringLiteral("ready");
    // A page that has not started to load yet looks the same as one that is loading.
    case LoadState::idle:
    case LoadState::loading: break;
  }
  return QStringLiteral("loading");
}

bool BattleScreenController::signedIn() const { return accountIdText().has_value(); }

// --- Mode, format and deck ----------------------------------------------------

QString BattleScreenController::modeName() const { return text(detail::battleModeInfo(mode_).value); }
QString BattleScreenController::modeLabel() const { return text(detail::battleModeInfo(mode_).label); }

QVariantList BattleScreenController::modes() const {
  QVariantList list;
  for (const auto& info : detail::battleModes()) {
    list.push_back(QVariantMap{{"value", text(info.value)},
                               {"label", text(info.label)},
                               {"description", text(info.description)}});
  }
  return list;
}

QString BattleScreenController::privateRoomFormatName() const { return text(engine::enumName(privateRoomFormat_)); }

// Nobody waits for this request. The future is dropped and prefetch swallows a failure, so the old
// board simply stays.
void BattleScreenController::refreshLeaderboard(OnlineRankedFormat format) {
  auto* lobby = lobbyClient();
  if (lobby == nullptr) return;
  std::function<Future<void>()> request = [lobby, format] { return lobby->getRankedLeaderboard(format, true); };
  prefetch(request);
}

void BattleScreenController::selectBattleMode(const QString& value) {
  const auto mode = detail::battleModeFromName(value.toStdString());
  // An unknown name changes nothing, and choosing the current mode again neither saves nor
  // requests a board.
  if (!mode || *mode == mode_) return;
  // The mode changes and is announced before it is saved, so if saving fails the player sees a
  // notification but keeps the new mode for this session.
  mode_ = *mode;
  Q_EMIT stateChanged();
  Q_EMIT layoutChanged();
  const auto account = accountIdText();
  if (account && uiPreferences() != nullptr) {
    try {
      uiPreferences()->setBattleModeForAccount(*account, value);
    } catch (const std::exception& error) {
      AppErrorNotifications::instance().show(error);
    }
  }
  if (mode_ == BattleMode::standard) refreshLeaderboard(OnlineRankedFormat::standard);
  if (mode_ == BattleMode::extra) refreshLeaderboard(OnlineRankedFormat::extra);
}

void BattleScreenController::selectPrivateRoomFormat(const QString& value) {
  const auto format = detail::privateRoomFormatFromName(value.toStdString());
  if (!format || *format == privateRoomFormat_) return;
  privateRoomFormat_ = *format;
  Q_EMIT stateChanged();
  const auto account = accountIdText();
  if (account && uiPreferences() != nullptr) {
    try {
      uiPreferences()->setBattlePrivateFormatForAccount(*account, value);
    } catch (const std::exception& error) {
      AppErrorNotifications::instance().show(error);
    }
  }
  // The unlimited format requests no board here.
  if (privateRoomFormat_ == OnlinePrivateRoomFormat::standard) refreshLeaderboard(OnlineRankedFormat::standard);
  if (privateRoomFormat_ == OnlinePrivateRoomFormat::extra) refreshLeaderboard(OnlineRankedFormat::extra);
}

// Kept in memory only, while the mode and the format are also saved for the account.
void BattleScreenController::setPrivateRoomTimerEnabled(bool enabled) {
  if (privateRoomTimerEnabled_ == enabled) return;
  privateRoomTimerEnabled_ = enabled;
  Q_EMIT stateChanged();
}

// Returns a copy, so the result stays valid when a client refresh replaces decks_ during a wait.
std::optional<decks::SavedDeck> BattleScreenController::deckWithId(const std::string& id) const {
  for (const auto& deck : decks_) {
    if (deck.id() == id) return deck;
  }
  return std::nullopt;
}

// If the selected id is no longer in the list, the first deck stands in: with "b" selected and
// decks "a" and "c", it returns "a". selectedDeckId_ is not rewritten, so "b" is used again if the
// client lists it later. Empty only when there are no decks.
std::optional<decks::SavedDeck> BattleScreenController::selectedRankedDeck() const {
  if (decks_.empty()) return std::nullopt;
  if (selectedDeckId_) {
    if (auto deck = deckWithId(*selectedDeckId_)) return deck;
  }
  return decks_.front();
}

// Evaluated anew on each call, so it follows decks_ and cardsById_ with nothing to invalidate.
// standardLegal and extraLegal each run it once per read.
std::optional<decks::DeckLegalityReport> BattleScreenController::selectedReport() const {
  const auto deck = selectedRankedDeck();
  if (!deck) return std::nullopt;
  return decks::evaluateDeckLegality(*deck, cardsById_);
}

void BattleScreenController::chooseRankedDeck() {
  std::function<Future<void>()> action = [this] { return chooseDeck(); };
  runAction(action);
}

Future<void> BattleScreenController::chooseDeck() {
  QPointer<BattleScreenController> self(this);
  if (decks_.empty()) co_return;
  auto chosen = co_await openDeckPicker(battleDeckPickerItems(decks_, cardsById_), "battle-ranked-deck-picker",
                                        "Choose your deck");
  // No answer means that no deck was picked, and the selection stays as it was. The controller is
  // tested first because it may have been destroyed while the picker was open.
  if (!self || !chosen) co_return;
  const auto previous = selectedDeckId_;
  selectedDeckId_ = *chosen;
  Q_EMIT stateChanged();
  const auto account = accountIdText();
  if (account && uiPreferences() != nullptr) {
    try {
      uiPreferences()->setBattleDeckIdForAccount(*account, QString::fromStdString(*chosen));
    } catch (const std::exception& error) {
      AppErrorNotifications::instance().show(error);
    }
  }
  // Picking the deck that was already selected saves it but does not touch a pending battle.
  if (previous == selectedDeckId_) co_return;
  // The deck is looked up afresh, since the list may have been refreshed while the picker was
  // open. If it has gone, there is nothing to synchronize.
  if (auto deck = deckWithId(*chosen)) co_await synchronizePendingBattleForDeck(*deck);
}

// --- Derived values -------------------------------------------------------------

QString BattleScreenController::selectedDeckIdText() const {
  const auto deck = selectedRankedDeck();
  return deck ? QString::fromStdString(deck->id()) : QString();
}

// Prefers the leader's card name and falls back to the deck's own name when the catalogue does not
// have the leader.
QString BattleScreenController::posterName() const {
  const auto deck = selectedRankedDeck();
  if (!deck) return appTr(QStringLiteral("No deck"));
  const auto leader = cardsById_.find(deck->leaderId());
  if (leader != cardsById_.end() && leader->second) return QString::fromStdString(leader->second->name());
  return QString::fromStdString(deck->name());
}

QString BattleScreenController::leaderId() const {
  const auto deck = selectedRankedDeck();
  return deck ? QString::fromStdString(deck->leaderId()) : QString();
}

QString BattleScreenController::leaderSet() const {
  const auto deck = selectedRankedDeck();
  if (!deck) return {};
  const auto leader = cardsById_.find(deck->leaderId());
  return leader != cardsById_.end() && leader->second ? QString::fromStdString(leader->second->set()) : QString();
}

double BattleScreenController::leaderImageY() const {
  const auto deck = selectedRankedDeck();
  if (!deck) return detail::wantedDefaultLeaderImageY;
  const auto leader = cardsById_.find(deck->leaderId());
  // An unknown leader is passed on as null; only a missing deck takes the default directly.
  return detail::leaderImageY(leader != cardsById_.end() ? leader->second.get() : nullptr);
}

bool BattleScreenController::keelmarkPoster() const {
  const auto deck = selectedRankedDeck();
  if (!deck) return false;
  const auto leader = cardsById_.find(deck->leaderId());
  return WantedPoster::usesKeelmarkPoster(leader != cardsById_.end() ? leader->second.get() : nullptr);
}

bool BattleScreenController::standardLegal() const {
  const auto report = selectedReport();
  return report && report->standard.isLegal();
}

bool BattleScreenController::extraLegal() const {
  const auto report = selectedReport();
  return report && report->extra.isLegal();
}

std::optional<std::string> BattleScreenController::statusLabel() const {
  const auto deck = selectedRankedDeck();
  const auto report = selectedReport();
  // The report is passed as a pointer into the local copy above, valid for this call only; null
  // stands for no deck.
  return detail::posterStatusLabel(mode_, privateRoomFormat_, deck ? std::optional(deck->leaderId()) : std::nullopt,
                                   report ? &*report : nullptr);
}

QString BattleScreenController::statusLabelText() const {
  const auto label = statusLabel();
  return label ? QString::fromStdString(*label) : QString();
}

OnlineRankedFormat BattleScreenController::ratedFormat() const {
  return detail::ratedFormat(mode_, privateRoomFormat_, standardLegal());
}

QString BattleScreenController::ratedFormatName() const { return text(engine::enumName(ratedFormat())); }

// Zero without a deck, without a client, or when the leader has no rating in the rated format.
// That format depends on the deck's standard legality, so changing the deck can change which
// rating is read.
qint64 BattleScreenController::bounty() const {
  const auto deck = selectedRankedDeck();
  const auto* lobby = lobbyClient();
  if (!deck || lobby == nullptr) return 0;
  const auto rating = lobby->rankedProfile().ratingFor(ratedFormat(), deck->leaderId());
  return rating ? rating->bounty : 0;
}

OnlineRankedFormat BattleScreenController::activeLeaderboardFormat() const {
  return detail::activeLeaderboardFormat(mode_, privateRoomFormat_);
}

QString BattleScreenController::activeLeaderboardFormatName() const {
  return text(engine::enumName(activeLeaderboardFormat()));
}

QString BattleScreenController::privateRoomCode() const {
  const auto* lobby = lobbyClient();
  if (lobby == nullptr) return {};
  const auto room = lobby->waitingPrivateRoom();
  // A code is shown only while the room has its settings, has no guest and has a code.
  // selectedModePending relies on the empty result to tell that the private mode is no longer
  // waiting.
  if (!room || !room->privateSettings || room->guestPlayerId || !room->privateRoomCode) return {};
  return QString::fromStdString(*room->privateRoomCode);
}

bool BattleScreenController::selectedModePending() const {
  const auto* lobby = lobbyClient();
  return (lobby != nullptr && detail::rankedPendingForMode(mode_, lobby->rankedQueue())) ||
         (mode_ == BattleMode::private_ && !privateRoomCode().isEmpty());
}

bool BattleScreenController::selectedModeAvailable() const {
  return detail::modeAvailable(mode_, privateRoomFormat_, standardLegal(), extraLegal(), hasDecks());
}

QString BattleScreenController::playLabel() const {
  return QString::fromStdString(detail::playLabel(mode_, busy(), selectedModePending(), playIllegal()));
}

// A pending mode keeps the button enabled even if the deck has stopped being legal since, so the
// player is not locked out of a queue or room already open.
bool BattleScreenController::playEnabled() const { return selectedModePending() || selectedModeAvailable(); }

bool BattleScreenController::playIllegal() const {
  return detail::modeIllegal(mode_, selectedModeAvailable(), selectedModePending(), hasDecks());
}

// --- Play -------------------------------------------------------------------------

void BattleScreenController::runAction(std::function<Future<void>()> action) {
  // An action can fail in two ways: by throwing while it is called, caught at the end, or later
  // through its future, caught in the continuation. The continuation captures nothing, so it may
  // run after the lobby has closed.
  try {
    action().then([](const Future<void>& done) {
      try {
        done.get();
      } catch (const std::exception& error) {
        AppErrorNotifications::instance().show(error);
      } catch (...) {
      }
    });
  } catch (const std::exception& error) {
    AppErrorNotifications::instance().show(error);
  }
}

void BattleScreenController::playSelectedMode() {
  // Until the load is done the mode and the selected deck may still change, so Play is ignored.
  if (loadState_ != LoadState::ready) return;
  std::function<Future<void>()> action;
  switch (mode_) {
    case BattleMode::standard: action = [this] { return toggleRankedQueue(OnlineRankedFormat::standard); }; break;
    case BattleMode::extra: action = [this] { return toggleRankedQueue(OnlineRankedFormat::extra); }; break;
    case BattleMode::private_: action = [this] { return createPrivateRoom(); }; break;
    // Both solo modes share one setup; the argument tells whether it is for training.
    case BattleMode::soloVsSelf: action = [this] { return openSoloSetup(false); }; break;
    case BattleMode::trainingSolo: action = [this] { return openSoloSetup(true); }; break;
  }
  runAction(action);
}

void BattleScreenController::joinPrivateRoomByCode(const QString& code) {
  if (joiningRoom_ || busy()) return;
  // Set before the request starts, so a second tap during the wait is turned away above.
  joiningRoom_ = true;
  Q_EMIT stateChanged();
  QPointer<BattleScreenController> self(this);
  // Blanks around a pasted code are dropped, so " AB12 " is sent as "AB12". A failure of the
  // request is reported as not joined and shows no notification from here.
  joinPrivateRoom(code.trimmed().toStdString()).then([self](const Future<bool>& done) {
    bool joined = false;
    try {
      joined = done.get();
    } catch (...) {
    }
    if (!self) return;
    // Cleared before joinFinished goes out, so a handler of that signal can try another code
    // straight away.
    self->joiningRoom_ = false;
    Q_EMIT self->stateChanged();
    Q_EMIT self->joinFinished(joined);
  });
}

// --- Notices and the deck picker ------------------------------------------------

void BattleScreenController::showNotice(const QString& message) {
  notice_ = message;
  Q_EMIT noticeChanged();
  // Empties the notice after battleNoticeDuration, 4000 ms, and signals again so that the page
  // takes it down.
  noticeTask_ = scheduler().singleShot(battleNoticeDuration, [this] {
    notice_.clear();
    Q_EMIT noticeChanged();
  });
}

Future<std::optional<std::string>> BattleScreenController::openDeckPicker(std::vector<DeckImagePickerItem> items,
                                                                          std::string keyPrefix, std::string title) {
  return deckPicker_.ask(std::move(items), std::move(keyPrefix), std::move(title));
}

void BattleScreenController::choosePickerDeck(const QString& deckId) { deckPicker_.choosePickerDeck(deckId); }

void BattleScreenController::dismissPicker() { deckPicker_.dismissPicker(); }

QString BattleScreenController::pickerTitle() const { return deckPicker_.pickerTitle(); }

QString BattleScreenController::pickerKeyPrefix() const { return deckPicker_.pickerKeyPrefix(); }

const std::vector<DeckImagePickerItem>& BattleScreenController::pickerItems() const { return deckPicker_.pickerItems(); }

QVariantList BattleScreenController::pickerItemsList() const { return deckPicker_.pickerItemsList(); }

// Lets a coroutine give way to the event loop: the future completes when the posted task runs on
// the next turn. The lambda is mutable because it resolves its own copy of the promise.
Future<void> BattleScreenController::waitForNextTurn() {
  Promise<void> turn;
  nextTurnTask_ = scheduler().postToNextTurn([turn]() mutable { turn.resolve(); });
  return turn.future();
}

}  // namespace zelk::online::battle
