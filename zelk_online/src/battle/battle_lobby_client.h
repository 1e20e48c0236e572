#pragma once

// What the play lobby reads of the one online client and the requests it
// sends through it, as one seam: the lobby is tested against a fake, and the
// program adapts the real client.

#ifndef Q_MOC_RUN
#include "online/online_future.h"
#endif
// The engine's records name a member "slots", which Qt's keyword macro would eat.
#pragma push_macro("slots")
#undef slots
#include "deck_records.h"
#include "ranked_records.h"
#include "replay_records.h"
#include "room_records.h"
#include "social_records.h"
#pragma pop_macro("slots")

#include <QObject>

#include <optional>
#include <string>
#include <vector>

namespace zelk::online {
class OnlineGameClient;
}

namespace zelk::online::battle {

class BattleLobbyClient : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // The signed-in account's id; none before sign-in.
  [[nodiscard]] virtual std::optional<std::string> accountId() const = 0;
  [[nodiscard]] virtual std::vector<protocol::OnlineSavedDeck> decks() const = 0;
  virtual Future<std::vector<protocol::OnlineSavedDeck>> listDecks() = 0;
  [[nodiscard]] virtual std::vector<protocol::OnlineReplaySummary> replays() const = 0;
  [[nodiscard]] virtual protocol::OnlineRankedProfile rankedProfile() const = 0;
  [[nodiscard]] virtual protocol::OnlineRankedQueueStatus rankedQueue() const = 0;
  [[nodiscard]] virtual std::optional<protocol::OnlineRoomView> waitingPrivateRoom() const = 0;
  [[nodiscard]] virtual std::optional<protocol::OnlinePendingBattleView> pendingBattle() const = 0;

  // The reads the lobby prefetches; each keeps its answer in the client.
  virtual Future<void> listReplays() = 0;
  virtual Future<void> getRankedProfile() = 0;
  virtual Future<void> getRankedLeaderboard(protocol::OnlineRankedFormat format, bool global) = 0;
  virtual Future<void> listNews() = 0;

  virtual Future<void> joinRankedQueue(std::string deckId, protocol::OnlineRankedFormat format,
                                       std::string playmatId) = 0;
  virtual Future<void> leaveRankedQueue() = 0;
  virtual Future<void> createPrivateRoom(std::string deckId, protocol::OnlinePrivateRoomFormat format,
                                         std::string playmatId, bool timerEnabled) = 0;
  virtual Future<void> joinPrivateRoom(std::string code, std::string deckId, std::string playmatId) = 0;
  virtual void leaveRoom() = 0;
  virtual Future<void> sendGameInvite(std::string deckId, std::string friendAccountId,
                                      protocol::OnlineMatchMode matchMode, std::string playmatId) = 0;
  virtual Future<void> cancelPendingBattle() = 0;

  // The real client behind the seam, for the match screen's bug-report
  // sender; none for a fake.
  [[nodiscard]] virtual OnlineGameClient* onlineClient() { return nullptr; }

 Q_SIGNALS:
  // After every change of what the getters answer.
  void changed();
};

// The process's online client as the lobby sees it.
class OnlineBattleLobbyClient final : public BattleLobbyClient {
 public:
  explicit OnlineBattleLobbyClient(OnlineGameClient& client, QObject* parent = nullptr);

  std::optional<std::string> accountId() const override;
  std::vector<protocol::OnlineSavedDeck> decks() const override;
  Future<std::vector<protocol::OnlineSavedDeck>> listDecks() override;
  std::vector<protocol::OnlineReplaySummary> replays() const override;
  protocol::OnlineRankedProfile rankedProfile() const override;
  protocol::OnlineRankedQueueStatus rankedQueue() const override;
  std::optional<protocol::OnlineRoomView> waitingPrivateRoom() const override;
  std::optional<protocol::OnlinePendingBattleView> pendingBattle() const override;
  Future<void> listReplays() override;
  Future<void> getRankedProfile() override;
  Future<void> getRankedLeaderboard(protocol::OnlineRankedFormat format, bool global) override;
  Future<void> listNews() override;
  Future<void> joinRankedQueue(std::string deckId, protocol::OnlineRankedFormat format,
                               std::string playmatId) override;
  Future<void> leaveRankedQueue() override;
  Future<void> createPrivateRoom(std::string deckId, protocol::OnlinePrivateRoomFormat format, std::string playmatId,
                                 bool timerEnabled) override;
  Future<void> joinPrivateRoom(std::string code, std::string deckId, std::string playmatId) override;
  void leaveRoom() override;
  Future<void> sendGameInvite(std::string deckId, std::string friendAccountId, protocol::OnlineMatchMode matchMode,
                              std::string playmatId) override;
  Future<void> cancelPendingBattle() override;
  OnlineGameClient* onlineClient() override { return &client_; }

 private:
  OnlineGameClient& client_;
};

}  // namespace zelk::online::battle
