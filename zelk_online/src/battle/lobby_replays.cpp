/*
 * Opens replays and their decks for the lobby and saves deck copies, reaching everything outside
 * through the functions in services_. The constructor fills each function that was not supplied
 * with a default that works through the current lobby and anchor item. A replay is fetched and
 * then shown, with openingReplayId_ barring a second one meanwhile; a deck comes from the summary
 * or the opening position and goes to the viewer, whose import action leads to addReplayDeck.
 * Coroutines copy alive_ before they wait and check it before using the object again.
 */
#include "battle/lobby_replays.h"

#include "battle/battle_lobby_client.h"
#include "battle/battle_screen.h"
#include "battle/lobby_floating_windows.h"
#include "game_scene/screen/replay_screen_opening.h"
#include "navigation/app_error_notifications.h"
#include "online/online_game_client.h"
#include "settings/ui_preferences_controller.h"
#include "social/friends_deck_share.h"
#include "social/friends_replay_share.h"

#include <QQuickItem>

#include <chrono>
#include <stdexcept>

namespace zelk::online::battle {

namespace lobby_replays_detail {

// An exception_ptr can only be read by rethrowing it. It must not be null, which
// std::rethrow_exception does not allow.
QString failureText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return QString::fromUtf8(failure.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// Null without a lobby, and also when the lobby's client is not a BattleLobbyClient.
OnlineGameClient* onlineClientOf(BattleScreenController* lobby) {
  if (lobby == nullptr) return nullptr;
  auto* client = qobject_cast<BattleLobbyClient*>(lobby->clientObject());
  return client ? client->onlineClient() : nullptr;
}

std::runtime_error notSignedIn() { return std::runtime_error("Not signed in."); }

}  // namespace lobby_replays_detail

protocol::OnlineSavedDeck replayDeckCopy(const protocol::OnlineDeckShareView& deck,
                                         const cards::TidewakeCardsById& cards,
                                         const std::vector<protocol::OnlineSavedDeck>& currentDecks,
                                         std::int64_t nowMicroseconds) {
  // The placement and the carried definitions follow the rules of any deck taken from another player.
  auto copy = social::importedSharedDeck(deck, cards, currentDecks, nowMicroseconds);
  QString name;
  // The catalogue may lack the leader or hold a null entry. Either leaves name empty, as does a
  // card name made only of spaces, and the fixed name is used.
  if (const auto leader = cards.find(deck.leaderId); leader != cards.end() && leader->second) {
    name = QString::fromStdString(leader->second->name()).trimmed();
  }
  copy.name = name.isEmpty() ? std::string("Replay deck") : name.toStdString();
  return copy;
}

LobbyReplays::LobbyReplays(QObject* parent) : LobbyReplays(LobbyReplayServices{}, parent) {}

LobbyReplays::LobbyReplays(LobbyReplayServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  noticeTimer_.setSingleShot(true);
  noticeTimer_.setInterval(battleNoticeDuration);
  connect(&noticeTimer_, &QTimer::timeout, this, [this] {
    noticeText_.clear();
    Q_EMIT noticeChanged();
  });
  fillDefaultServices();
}

// Suspended coroutines and viewer actions hold copies of this shared flag and read it after the
// object has gone.
LobbyReplays::~LobbyReplays() { *alive_ = false; }

// The defaults look up lobby_ and anchorItem_ when called, not now, so properties set after
// construction take effect. A supplied service is left as it is.
void LobbyReplays::fillDefaultServices() {
  using lobby_replays_detail::onlineClientOf;
  auto& s = services_;
  const auto client = [this] { return onlineClientOf(lobby_.data()); };
  if (!s.replays) {
    // Without a client the list is empty, so the lookups by id find nothing and the history
    // actions do nothing.
    s.replays = [client] { return client() ? client()->replays() : std::vector<protocol::OnlineReplaySummary>{}; };
  }
  if (!s.getReplay) {
    s.getReplay = [client](std::string replayId) -> Future<protocol::OnlineReplayData> {
      // A coroutine lambda's captures live in the closure stored in services_, not in the
      // coroutine's frame. They are read before the co_await, and only the local pointer is used
      // for the call.
      auto* online = client();
      // When a replay is being opened, this ends in the catch of openReplay and is written to the
      // debug log.
      if (online == nullptr) throw lobby_replays_detail::notSignedIn();
      co_return co_await online->getReplay(std::move(replayId));
    };
  }
  if (!s.getReplayBranchState) {
    s.getReplayBranchState = [client](std::string replayId,
                                      std::int64_t sequence) -> Future<protocol::OnlineReplayBranchState> {
      auto* online = client();
      if (online == nullptr) throw lobby_replays_detail::notSignedIn();
      co_return co_await online->getReplayBranchState(std::move(replayId), sequence);
    };
  }
  if (!s.cardsById) {
    s.cardsById = [this] { return lobby_ ? lobby_->cardsById() : cards::TidewakeCardsById{}; };
  }
  if (!s.showReplay) {
    s.showReplay = [this, client](protocol::OnlineReplayData replay) -> Future<void> {
      auto* online = client();
      if (online == nullptr) throw lobby_replays_detail::notSignedIn();
      game_scene::GameSceneScreenPage::Options options{
          .cardsById = services_.cardsById(),
          .uiPreferences = lobby_ ? qobject_cast<settings::UiPreferencesController*>(lobby_->preferencesObject())
                                  : nullptr};
      co_await game_scene::showReplayOnMatchScreen(anchorItem_.data(), *online, std::move(replay), std::move(options));
    };
  }
  if (!s.showDeckViewer) {
    s.showDeckViewer = [this](protocol::OnlineDeckShareView deck, social::DeckShareViewerActions actions) {
      return social::showDeckShareViewerOverlay(anchorItem_.data(), services_.cardsById(), std::move(deck),
                                                std::move(actions));
    };
  }
  if (!s.decks) s.decks = [client] { return client() ? client()->decks() : std::vector<protocol::OnlineSavedDeck>{}; };
  if (!s.upsertDeck) {
    s.upsertDeck = [client](protocol::OnlineSavedDeck deck) -> Future<void> {
      auto* online = client();
      if (online == nullptr) throw lobby_replays_detail::notSignedIn();
      (void)co_await online->upsertDeck(std::move(deck));
    };
  }
  if (!s.nowMicroseconds) {
    s.nowMicroseconds = [] {
      return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  }
  if (!s.debugLog) s.debugLog = [](const QString& line) { detail::writeBattleDebugLog(line); };
  if (!s.notice) {
    // This default is what sets noticeText_ and starts the timer; with a supplied notice service
    // the noticeText property stays empty.
    s.notice = [this](const QString& text) {
      noticeText_ = text;
      Q_EMIT noticeChanged();
      // Starting a running timer restarts it, so a second notice stands for its full time.
      noticeTimer_.start();
    };
  }
  if (!s.reportError) s.reportError = [](const QString& text) { AppErrorNotifications::instance().show(text); };
}

QObject* LobbyReplays::lobby() const { return lobby_; }

void LobbyReplays::setLobby(QObject* lobby) {
  // An object of another type casts to null and therefore clears the lobby.
  auto* controller = qobject_cast<BattleScreenController*>(lobby);
  if (controller == lobby_) return;
  // Otherwise the previous lobby would go on triggering changed here.
  QObject::disconnect(lobbyListener_);
  lobby_ = controller;
  // onlineClient is derived from the lobby's client, so a change of client there has to be
  // announced here too.
  if (controller) lobbyListener_ = connect(controller, &BattleScreenController::clientChanged, this, &LobbyReplays::changed);
  Q_EMIT changed();
}

QObject* LobbyReplays::onlineClient() const { return lobby_replays_detail::onlineClientOf(lobby_.data()); }

QQuickItem* LobbyReplays::anchorItem() const { return anchorItem_; }

void LobbyReplays::setAnchorItem(QQuickItem* item) {
  if (item == anchorItem_) return;
  anchorItem_ = item;
  Q_EMIT changed();
}

QObject* LobbyReplays::profileWindow() const { return profileWindow_; }

void LobbyReplays::setProfileWindow(QObject* window) {
  auto* floating = qobject_cast<LobbyFloatingWindow*>(window);
  if (floating == profileWindow_) return;
  profileWindow_ = floating;
  Q_EMIT changed();
}

void LobbyReplays::setOpeningReplayId(const QString& replayId) {
  if (replayId == openingReplayId_) return;
  openingReplayId_ = replayId;
  Q_EMIT changed();
}

// Returns a copy from the list as it stands now, or nothing for an unknown id, which the callers
// ignore silently.
std::optional<protocol::OnlineReplaySummary> LobbyReplays::summaryWithId(const QString& replayId) const {
  const auto id = replayId.toStdString();
  for (auto& summary : services_.replays()) {
    if (summary.replayId == id) return summary;
  }
  return std::nullopt;
}

void LobbyReplays::openReplayFromHistory(const QString& replayId) {
  // The future is dropped because openReplay catches and logs failures to load or show the replay
  // itself.
  if (auto summary = summaryWithId(replayId)) (void)openReplayFromHistory(std::move(*summary));
}

void LobbyReplays::openReplayDeckOf(const QString& replayId, const QString& playerId) {
  if (auto summary = summaryWithId(replayId)) (void)openReplayDeck(std::move(*summary), playerId.toStdString());
}

Future<void> LobbyReplays::openReplayFromHistory(protocol::OnlineReplaySummary summary) {
  auto alive = alive_;
  if (profileWindow_) {
    try {
      co_await profileWindow_->close();
    } catch (...) {
      // The window's motion is only a prelude; the replay still opens.
    }
  }
  // Closing the window takes time, and the lobby may have been disposed of meanwhile.
  if (!*alive) co_return;
  co_await openReplay(std::move(summary));
}

Future<void> LobbyReplays::openReplay(protocol::OnlineReplaySummary summary) {
  // The id doubles as a lock: it is set until showReplay completes, so requests made while a
  // replay loads or is on screen are dropped.
  if (!openingReplayId_.isEmpty()) co_return;
  auto alive = alive_;
  setOpeningReplayId(QString::fromStdString(summary.replayId));
  // Carried out of the catch so that success and failure share the flag check and the reset below.
  std::exception_ptr failure;
  try {
    auto replay = co_await services_.getReplay(summary.replayId);
    // services_ belongs to this object, so it must not be touched if the object went away during
    // the download.
    if (*alive) co_await services_.showReplay(std::move(replay));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive) co_return;
  if (failure) services_.debugLog(QStringLiteral("Replay unavailable: ") + lobby_replays_detail::failureText(failure));
  // Runs after a failure as well; an id left in place would block every later replay.
  setOpeningReplayId({});
}

Future<protocol::OnlineDeckShareView> LobbyReplays::legacyReplayDeck(protocol::OnlineReplaySummary summary,
                                                                     std::string playerId) {
  // Sequence 0 asks for the opening position. A failure passes through to openReplayDeck, which
  // logs it.
  const auto opening = co_await services_.getReplayBranchState(summary.replayId, 0);
  co_return social::replayDeckFromOpeningState(opening.state, playerId);
}

Future<void> LobbyReplays::openReplayDeck(protocol::OnlineReplaySummary summary, std::string playerId) {
  auto alive = alive_;
  try {
    auto deck = social::summaryDeckOf(summary, playerId);
    // The server is asked only when the summary has no deck for this player.
    if (!deck) deck = co_await legacyReplayDeck(summary, playerId);
    if (!*alive) co_return;
    // The viewer holds these actions and may call them after this object is gone, so each carries
    // its own copy of the flag. The import action also copies the deck, since the original is
    // moved into the viewer below.
    social::DeckShareViewerActions actions;
    // Not a coroutine itself: the viewer drops its copy of this action while the save runs.
    actions.onImport = [this, alive, shown = *deck]() {
      if (!*alive) return Future<void>::ready();
      return addReplayDeckFromViewer(shown);
    };
    actions.log = [this, alive](const QString& text) {
      if (*alive) services_.debugLog(text);
    };
    co_await services_.showDeckViewer(std::move(*deck), std::move(actions));
  } catch (...) {
    if (*alive) services_.debugLog(QStringLiteral("Deck unavailable: ") + lobby_replays_detail::failureText(std::current_exception()));
  }
}

// Catches every failure of the save, so none reaches the viewer that started it.
Future<void> LobbyReplays::addReplayDeckFromViewer(protocol::OnlineDeckShareView deck) {
  auto alive = alive_;
  try {
    co_await addReplayDeck(std::move(deck));
  } catch (...) {
    if (*alive) services_.reportError(lobby_replays_detail::failureText(std::current_exception()));
  }
}

Future<void> LobbyReplays::addReplayDeck(protocol::OnlineDeckShareView deck) {
  auto alive = alive_;
  // Library, catalogue and time are read when the player adds the deck, not when the viewer
  // opened, so the placement follows the current library.
  const auto copy = replayDeckCopy(deck, services_.cardsById(), services_.decks(), services_.nowMicroseconds());
  co_await services_.upsertDeck(copy);
  // Reached only once the save has completed; a failed save throws past it to the caller.
  if (*alive) services_.notice(QStringLiteral("Deck added."));
}

}  // namespace zelk::online::battle
