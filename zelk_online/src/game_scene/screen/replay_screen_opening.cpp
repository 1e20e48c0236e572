#include "game_scene/screen/replay_screen_opening.h"

#include "cards/card_repository.h"
#include "game_scene/replay_game_session.h"
#include "game_scene/screen/game_scene_screen_launcher.h"
#include "game_scene/screen/online_scene_client.h"
#include "navigation/app_error_notifications.h"
#include "online/online_game_client.h"
#include "settings/ui_preferences_controller.h"
#include "widgets/overlay_dialogs.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <optional>
#include <stdexcept>

namespace zelk::online::game_scene {

namespace replay_opening_detail {

// What a replay opened outside a match needs of the client: no room of its own
// and no rematch, only the branch states it fetched to forget.
class StandaloneReplayClient final : public ReplaySessionClient {
 public:
  explicit StandaloneReplayClient(OnlineGameClient& client) : client_(&client) {}
  [[nodiscard]] std::optional<protocol::OnlineRoomView> room() const override { return std::nullopt; }
  void requestRematch() override {}
  void leaveRoom() override {}
  // The host goes a turn after its page, and at the program's end only with the events
  // still queued: by then the client may be gone, and so is what it cached.
  void clearReplayBranchCache(const std::string& replayId) override {
    if (client_) client_->clearReplayBranchCache(replayId);
  }

 private:
  QPointer<OnlineGameClient> client_;
};

// The session and its clients, alive while the page shows them. The page's online client
// knows no live session: this replay is not the client's match, so it is neither fetched
// again as a finished match's replay nor offered for a rematch.
struct ReplayScreenHost {
  ReplayScreenHost(Scheduler& scheduler, OnlineGameClient& client, protocol::OnlineReplayData replay)
      : replayClient(client),
        session(scheduler, std::move(replay),
                ReplayGameSession::Clients{.replayClient = &replayClient, .openedFromLiveMatch = false}),
        sceneClient(client) {}
  ~ReplayScreenHost() { session.dispose(); }

  StandaloneReplayClient replayClient;
  ReplayGameSession session;
  OnlineSceneClient sceneClient;
};

cards::TidewakeCardsById cardsByIdOf(const cards::TidewakeCardList& list) {
  cards::TidewakeCardsById byId;
  if (list) {
    for (const auto& card : *list) byId[card->id()] = card;
  }
  return byId;
}

cards::TidewakeCardsById activeCardsById() { return cardsByIdOf(cards::CardRepository::shared().activeCards()); }

// The whole catalogue, read now (or kept from an earlier read).
Future<cards::TidewakeCardList> loadAllCards(QObject* context) {
  Promise<cards::TidewakeCardList> loaded;
  cards::CardRepository::shared().loadAllCards().then(context, [loaded](QFuture<cards::TidewakeCardList> done) mutable {
    try {
      if (done.isCanceled() && done.resultCount() == 0) {
        done.waitForFinished();  // throws the failure, if it carries one
        throw std::runtime_error("Reading the cards was cancelled.");
      }
      loaded.resolve(done.result());
    } catch (...) {
      loaded.reject(std::current_exception());
    }
  });
  return loaded.future();
}

}  // namespace replay_opening_detail

Future<void> showReplayOnMatchScreen(QQuickItem* anyItemOfWindow, OnlineGameClient& client,
                                     protocol::OnlineReplayData replay, GameSceneScreenPage::Options options) {
  if (replay.frames.empty()) throw std::runtime_error("The replay has no frame.");
  if (anyItemOfWindow == nullptr) anyItemOfWindow = itemOfActiveWindow();
  if (anyItemOfWindow == nullptr) throw std::runtime_error("No window can show the replay.");
  auto host = std::make_shared<replay_opening_detail::ReplayScreenHost>(QtEventLoopScheduler::instance(), client,
                                                                       std::move(replay));
  options.onlineClient = &host->sceneClient;
  auto* page = openGameSceneScreen(anyItemOfWindow, host->session, std::move(options));
  if (page == nullptr) throw std::runtime_error("No window can show the replay.");
  Promise<void> closed;
  QObject::connect(page, &QObject::destroyed, [host, closed]() mutable {
    // The page is gone: the session ends with its host after this turn.
    QTimer::singleShot(0, [host] { (void)host; });
    closed.resolve();
  });
  co_await closed.future();
}

Future<void> openReplayOnMatchScreen(QQuickItem* anyItemOfWindow, OnlineGameClient& client, std::string replayId,
                                     GameSceneScreenPage::Options options) {
  QPointer<QQuickItem> item(anyItemOfWindow);
  auto replay = co_await client.getReplay(std::move(replayId));
  co_await showReplayOnMatchScreen(item.data(), client, std::move(replay), std::move(options));
}

ReplayScreenOpener::~ReplayScreenOpener() { *alive_ = false; }

void ReplayScreenOpener::setClient(QObject* client) {
  if (client_ == client) return;
  client_ = client;
  Q_EMIT changed();
}

void ReplayScreenOpener::setUiPreferences(QObject* preferences) {
  if (uiPreferences_ == preferences) return;
  uiPreferences_ = preferences;
  Q_EMIT changed();
}

void ReplayScreenOpener::open(const QString& replayId, QObject* anyItemOfWindow) {
  start(replayId, false, anyItemOfWindow);
}

void ReplayScreenOpener::openBugReportReplay(const QString& reportId, QObject* anyItemOfWindow) {
  start(reportId, true, anyItemOfWindow);
}

void ReplayScreenOpener::start(const QString& openingId, bool bugReport, QObject* anyItemOfWindow) {
  if (!openingReplayId_.isEmpty() || openingId.isEmpty()) return;
  openingReplayId_ = openingId;
  const auto opening = ++opening_;
  Q_EMIT changed();
  // A client that goes while its answer is decoded never answers: the opening ends with it.
  if (client_) {
    clientGone_ = connect(client_.data(), &QObject::destroyed, this, [this, opening] { finish(opening); });
  }
  auto running = run(openingId.toStdString(), bugReport, QPointer<QObject>(anyItemOfWindow), opening);
  (void)running;
}

void ReplayScreenOpener::finish(std::uint64_t opening) {
  if (opening != opening_ || openingReplayId_.isEmpty()) return;
  disconnect(clientGone_);
  openingReplayId_.clear();
  Q_EMIT changed();
}

Future<void> ReplayScreenOpener::run(std::string id, bool bugReport, QPointer<QObject> item, std::uint64_t opening) {
  auto alive = alive_;
  try {
    auto* client = qobject_cast<OnlineGameClient*>(client_.data());
    if (client == nullptr) throw std::runtime_error("Not signed in.");
    QPointer<OnlineGameClient> guarded(client);
    std::optional<protocol::OnlineReplayData> replay;
    cards::TidewakeCardsById cardsById;
    if (bugReport) {
      // The report's replay and the catalogue are read at once; the screen needs both.
      auto fetching = client->getAdminBugReportReplay(std::move(id));
      auto reading = replay_opening_detail::loadAllCards(QCoreApplication::instance());
      replay = co_await fetching;
      if (!*alive) co_return;
      cardsById = replay_opening_detail::cardsByIdOf(co_await reading);
    } else {
      replay = co_await client->getReplay(std::move(id));
      cardsById = replay_opening_detail::activeCardsById();
    }
    if (!*alive) co_return;
    // The client went while the replay came (signed out, or the program ends): nothing to
    // show it with, and the button is offered again.
    if (!guarded) throw std::runtime_error("Not signed in.");
    GameSceneScreenPage::Options options{
        .cardsById = std::move(cardsById),
        .uiPreferences = qobject_cast<settings::UiPreferencesController*>(uiPreferences_.data())};
    co_await showReplayOnMatchScreen(qobject_cast<QQuickItem*>(item.data()), *guarded, std::move(*replay),
                                     std::move(options));
  } catch (const std::exception& error) {
    // A staff member's report replay fails with the error's own text; the players' replays
    // say what failed.
    const QString text = QString::fromUtf8(error.what());
    if (*alive) AppErrorNotifications::instance().show(bugReport ? text : QStringLiteral("Replay unavailable: ") + text);
  }
  if (!*alive) co_return;
  finish(opening);
}

}  // namespace zelk::online::game_scene
