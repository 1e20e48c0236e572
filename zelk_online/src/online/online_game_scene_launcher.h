#pragma once

// The match page of an online match: the client seen as the match screen's
// session, and the host that loads the cards and closes the page once the
// room is gone. The screen itself is drawn by the match screen's own views.

#include <QFuture>
#include <QMetaObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cards/tidewake_card.h"
#pragma push_macro("slots")
#undef slots
#include "game_scene/game_scene_session.h"
#pragma pop_macro("slots")
#ifndef Q_MOC_RUN
#include "online/online_game_client.h"
#endif

namespace zelk::online {

// The catalogue keyed by card id; a later card of an id replaces an earlier one.
[[nodiscard]] cards::TidewakeCardsById cardsByIdOf(const cards::TidewakeCardList& cards);

// The online client as the session of the match screen.
class OnlineGameSceneSession final : public game_scene::GameSceneSession {
 public:
  explicit OnlineGameSceneSession(OnlineGameClient& client);
  ~OnlineGameSceneSession() override;

  [[nodiscard]] std::optional<std::string> playerId() const override { return client_.playerId(); }
  [[nodiscard]] std::optional<protocol::OnlineMatchSnapshot> snapshot() const override { return client_.snapshot(); }
  [[nodiscard]] std::optional<protocol::OnlineRoomView> room() const override { return client_.room(); }
  std::string submitAction(const engine::GameAction& action) override { return client_.submitAction(action); }
  [[nodiscard]] std::optional<protocol::OnlineActionAck> lastAcceptedAction() const override {
    return client_.lastAcceptedAction();
  }
  [[nodiscard]] std::optional<protocol::OnlineActionAck> lastRejectedAction() const override {
    return client_.lastRejectedAction();
  }
  [[nodiscard]] std::optional<protocol::OnlineActionAck> lastOpponentAction() const override {
    return client_.lastOpponentAction();
  }
  [[nodiscard]] std::vector<std::string> pendingActionIds() const override { return client_.pendingActionIds(); }
  [[nodiscard]] std::optional<std::string> errorMessage() const override;
  [[nodiscard]] game_scene::SceneHandsByPlayerId privateHandsByPlayerId() const override {
    return client_.privateHandsByPlayerId();
  }
  [[nodiscard]] bool supportsRematch() const override { return client_.supportsRematch(); }
  // The room operations never throw into the screen: a failure shows as the error.
  void requestRematch() override;
  void leaveRoom() override;
  void chooseFirstPlayer(bool hostStarts) override;
  void dispose() override;

 private:
  void attempt(const std::function<void()>& operation);

  OnlineGameClient& client_;
  QMetaObject::Connection listening_;
  std::optional<std::string> operationError_;
  bool disposed_ = false;
};

// The page that shows an online match. It closes its page, after the frame,
// once the room it had is gone; a client that never had a room while the page
// listened never closes it.
class OnlineGameSceneHost {
 public:
  struct Page {
    // Whether the page is still the one shown.
    std::function<bool()> isShown;
    // Closes the page when the navigation allows it.
    std::function<void()> close;
  };
  OnlineGameSceneHost(OnlineGameClient& client, Scheduler& scheduler, Page page,
                      std::function<QFuture<cards::TidewakeCardList>()> loadCards = {});
  ~OnlineGameSceneHost();
  OnlineGameSceneHost(const OnlineGameSceneHost&) = delete;
  OnlineGameSceneHost& operator=(const OnlineGameSceneHost&) = delete;

  // Rebuilt with another client: the had-room mark follows that client.
  void setClient(OnlineGameClient& client);
  [[nodiscard]] game_scene::GameSceneSession& session() { return *session_; }
  // None until the cards are loaded, and while loading them has failed; the first call
  // starts loading them.
  [[nodiscard]] const std::optional<cards::TidewakeCardsById>& cardsById();
  // Called once the cards are loaded and `cardsById` holds them.
  void onCardsLoaded(std::function<void()> loaded) { cardsLoaded_ = std::move(loaded); }
  // Called when reading the cards failed; `cardsError` holds why until `retryCards`.
  void onCardsFailed(std::function<void()> failed) { cardsFailed_ = std::move(failed); }
  [[nodiscard]] const std::optional<std::string>& cardsError() const { return cardsError_; }
  // Reads the cards again after a failure; nothing while they load or once they are read.
  void retryCards();
  [[nodiscard]] bool hadRoom() const { return hadRoom_; }
  [[nodiscard]] bool closeScheduled() const { return closeScheduled_; }

 private:
  void listen();
  void clientChanged();
  void requestCards();

  OnlineGameClient* client_;
  Scheduler& scheduler_;
  Page page_;
  std::function<QFuture<cards::TidewakeCardList>()> loadCards_;
  std::unique_ptr<OnlineGameSceneSession> session_;
  QMetaObject::Connection listening_;
  std::optional<cards::TidewakeCardsById> cardsById_;
  std::function<void()> cardsLoaded_;
  std::function<void()> cardsFailed_;
  std::optional<std::string> cardsError_;
  bool cardsRequested_ = false;
  bool hadRoom_ = false;
  bool closeScheduled_ = false;
  ScheduledTask scheduledClose_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zelk::online
