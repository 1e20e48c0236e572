/*
 * Supplies builders for small, mostly default match data and a fake session that serves them to
 * the scene under test. The builders agree on shared names: "me" views and acts, "them" is the
 * opponent, and the match is "match-1", so their results can be combined without further wiring.
 * The session hands out whatever its public fields hold and records what is submitted to it.
 * Writing a field tells nobody; listeners learn of it only through a notification, which a test
 * sends once its changes are complete.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cards/tidewake_card.h"
#include "game_scene/game_scene_session.h"
#include "match_snapshot.h"
#include "models/player_game_view.h"
#include "online/online_errors.h"

namespace zelk::test {

// Small tables for the match scene: cards, sides and snapshots with only what a test sets.

inline online::cards::TidewakeCard::Fields sceneCardFields(const std::string& id, const std::string& name) {
  online::cards::TidewakeCard::Fields fields;
  fields.id = id;
  fields.name = name;
  fields.type = "Crew";
  fields.color = "Red";
  return fields;
}

inline std::shared_ptr<const online::cards::TidewakeCard> sceneCharacter(const std::string& id,
                                                                         const std::string& name,
                                                                         const std::string& counter = "1000") {
  // Numeric attributes are passed as text here, which is why the counter parameter is a string
  // too.
  return std::make_shared<online::cards::CharacterCard>(
      sceneCardFields(id, name), "5000", "Slash",
      counter, "3");
}

inline std::shared_ptr<const online::cards::TidewakeCard> sceneEvent(const std::string& id, const std::string& name) {
  return std::make_shared<online::cards::EventCard>(
      sceneCardFields(id, name), "1");
}

inline engine::GameCard sceneCard(const std::string& instanceId, const std::string& publicId,
                                  const std::string& owner = "me") {
  return engine::GameCard{.instanceId = instanceId, .publicId = publicId, .ownerPlayerId = owner};
}

inline engine::BoardCard sceneBoardCard(const std::string& instanceId, const std::string& publicId,
                                        const std::string& owner = "me", std::int64_t basePower = 5000) {
  return engine::BoardCard{.card = sceneCard(instanceId, publicId, owner), .basePower = basePower};
}

// Deck, hand and life are given as counts only, with no cards behind them; the Leader's instance
// id is derived from the player, as in "me-leader".
inline engine::PlayerSummaryView sceneSummary(const std::string& playerId, bool isSelf) {
  return engine::PlayerSummaryView{.playerId = playerId,
                                   .displayName = playerId + " name",
                                   .deckCount = 30,
                                   .handCount = 5,
                                   .donDeckCount = 10,
                                   .lifeCount = 4,
                                   .leader = sceneBoardCard(playerId + "-leader", "TW01-001", playerId),
                                   .isSelf = isSelf};
}

// Ids count from 1 and the rested ones come first: sceneDons("me", 3, 1) gives me:don:1 rested,
// with me:don:2 and me:don:3 active. A restedFirst at or above count rests them all, and a count
// of 0 gives an empty list.
inline engine::ImmutableList<engine::DonCard> sceneDons(const std::string& owner, int count, int restedFirst = 0) {
  std::vector<engine::DonCard> dons;
  for (int i = 0; i < count; ++i) {
    dons.push_back({.id = owner + ":don:" + std::to_string(i + 1), .rested = i < restedFirst});
  }
  return engine::ImmutableList<engine::DonCard>(std::move(dons));
}

// A snapshot of "me" against "them" in the main phase of turn 3.
inline protocol::OnlineMatchSnapshot sceneSnapshot(std::int64_t sequence = 7) {
  // Legal actions and public state keep their defaults; a test that needs them fills them in
  // afterwards.
  protocol::OnlineMatchSnapshot snapshot;
  snapshot.roomId = "room-1";
  snapshot.serverActionSequence = sequence;
  snapshot.view = engine::PlayerGameView{.matchId = "match-1",
                                         .viewerPlayerId = "me",
                                         .status = engine::GameStatus::inProgress,
                                         .phase = engine::GamePhase::main,
                                         .turnNumber = 3,
                                         .activePlayerId = "me",
                                         .players = {sceneSummary("me", true), sceneSummary("them", false)}};
  return snapshot;
}

// Edits the sides of a snapshot and returns the changed copy; the caller's own snapshot stays as
// it was unless the result is assigned back. An empty callback leaves its side untouched.
inline protocol::OnlineMatchSnapshot withSummaries(protocol::OnlineMatchSnapshot snapshot,
                                                   const std::function<void(engine::PlayerSummaryView&)>& me,
                                                   const std::function<void(engine::PlayerSummaryView&)>& them = {}) {
  // The player list is immutable, so it is copied to a vector, edited there and put back whole.
  std::vector<engine::PlayerSummaryView> players = snapshot.view.players.vector();
  // Sides are picked by position, not by id: index 0 is "me" and index 1 "them", the order in
  // which sceneSnapshot lists them.
  if (me) me(players[0]);
  if (them) them(players[1]);
  snapshot.view.players = engine::ImmutableList<engine::PlayerSummaryView>(std::move(players));
  return snapshot;
}

inline engine::GameActionHint sceneHint(engine::GameActionType type, std::optional<std::string> card = std::nullopt,
                                        std::optional<std::string> target = std::nullopt, bool targetIsLeader = false) {
  // The acting player is fixed to "me", and the label is just the name of the action type.
  return engine::GameActionHint{.type = type,
                                .playerId = "me",
                                .label = std::string(engine::enumName(type)),
                                .cardInstanceId = std::move(card),
                                .targetInstanceId = std::move(target),
                                .targetIsLeader = targetIsLeader};
}

inline protocol::OnlineActionAck sceneAck(std::string actionId, engine::GameActionType type, std::int64_t sequence,
                                          std::string playerId = "me") {
  // The type appears twice, as text and inside the action, both from the same argument so that
  // they agree. The player id also goes to two places, which is why it is copied and not moved.
  return protocol::OnlineActionAck{.actionId = std::move(actionId),
                                   .actionType = std::string(engine::enumName(type)),
                                   .playerId = playerId,
                                   .serverActionSequence = sequence,
                                   .action = engine::GameAction{.type = type, .playerId = playerId}};
}

// The default match id equals the one in sceneSnapshot, so the two describe the same match unless
// a test passes another.
inline engine::PublicGameStateView scenePublicState(const std::string& matchId = "match-1") {
  engine::PublicGameStateView view;
  view.viewerPlayerId = "me";
  view.state.matchId = matchId;
  return view;
}

// One player both owns and resolves the effect. The ability is left at its default for the caller
// to fill in.
inline engine::PendingEffect scenePendingEffect(const std::string& id, const std::string& owner,
                                                const engine::GameCard& source, const std::string& sourceZone) {
  engine::PendingEffect effect;
  effect.id = id;
  effect.ownerPlayerId = owner;
  effect.resolverPlayerId = owner;
  effect.sourceCard = source;
  effect.sourceZone = sourceZone;
  return effect;
}

// The effect id must equal the id of the pending effect that the choice belongs to, since that is
// what links the two.
inline engine::PendingEffectChoiceView sceneChoice(const std::string& effectId, engine::PendingEffectChoiceZone zone,
                                                   const std::string& selectionKey = "target") {
  engine::PendingEffectChoiceView choice;
  choice.pendingEffectId = effectId;
  choice.selectionKey = selectionKey;
  choice.intent = engine::PendingEffectChoiceIntent::generic;
  choice.zone = zone;
  return choice;
}

// A session whose every answer the test sets; submissions are numbered like the online client's.
class FakeSceneSession : public online::game_scene::GameSceneSession {
 public:
  std::optional<std::string> playerId() const override { return player; }
  std::optional<protocol::OnlineMatchSnapshot> snapshot() const override { return currentSnapshot; }
  std::optional<protocol::OnlineRoomView> room() const override { return currentRoom; }
  std::string submitAction(const engine::GameAction& action) override {
    // Thrown before anything is counted or recorded, so a refused action uses up no number and
    // leaves both lists unchanged. The refusal stays in force for later submissions until the test
    // resets it.
    if (refusal) throw online::StateError(*refusal);
    // The counter is raised first, so the first id is client-action-1.
    const std::string id = "client-action-" + std::to_string(++counter);
    submitted.push_back(action);
    pending.push_back(id);
    // Runs with the action already recorded and its id pending, but before the caller has received
    // that id. A test can call accept from here to play an answer that arrives while the
    // submission is still under way.
    if (duringSubmit) duringSubmit(id);
    return id;
  }
  std::optional<protocol::OnlineActionAck> lastAcceptedAction() const override { return accepted; }
  std::optional<protocol::OnlineActionAck> lastRejectedAction() const override { return rejected; }
  std::optional<protocol::OnlineActionAck> lastOpponentAction() const override { return opponentAction; }
  std::vector<std::string> pendingActionIds() const override { return pending; }
  online::game_scene::SceneHandsByPlayerId privateHandsByPlayerId() const override { return privateHands; }
  std::optional<online::game_scene::ReplaySceneContext> replayContext() const override { return replay; }
  bool isSpectatorSession() const override { return spectator; }
  bool isLocalSelfSession() const override { return localSelf; }
  // Only the listeners are let go; submitted actions and the other fields stay readable for
  // checks.
  void dispose() override { releaseListeners(); }

  void changed() { notifyListeners(); }
  // Acknowledges a pending action as accepted with a new snapshot sequence.
  void accept(const std::string& id, std::int64_t sequence) {
    // Removes by value, so an id that is not pending is simply ignored.
    std::erase(pending, id);
    // The acknowledgement names advancePhase for player "me" whatever was really submitted, so a
    // test that depends on the type has to set the accepted field itself.
    accepted = sceneAck(id, engine::GameActionType::advancePhase, sequence);
    if (currentSnapshot) currentSnapshot->serverActionSequence = sequence;
    // Comes last, so listeners see the shorter pending list, the acknowledgement and the new
    // sequence together.
    changed();
  }

  std::optional<std::string> player = "me";
  std::optional<protocol::OnlineMatchSnapshot> currentSnapshot = sceneSnapshot();
  std::optional<protocol::OnlineRoomView> currentRoom{};
  std::optional<std::string> refusal{};
  std::function<void(const std::string&)> duringSubmit{};
  // A full history: accepting an action shortens only the pending list. After two submissions and
  // one accept this holds two actions, while one id is still pending.
  std::vector<engine::GameAction> submitted;
  std::vector<std::string> pending;
  std::optional<protocol::OnlineActionAck> accepted;
  std::optional<protocol::OnlineActionAck> rejected;
  std::optional<protocol::OnlineActionAck> opponentAction;
  online::game_scene::SceneHandsByPlayerId privateHands{};
  std::optional<online::game_scene::ReplaySceneContext> replay{};
  bool spectator = false;
  bool localSelf = false;
  int counter = 0;
};

}  // namespace zelk::test
