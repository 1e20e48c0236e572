/*
 * Puts a complete two-player match into a fake session and stands in for the screen around the
 * training tools. The session hands out its state through localSelfContext, while the host passes
 * actions on to the session and records rebuilds and frame tasks. A test first shapes the session,
 * then points the host's sessionRef at it, and calls drawFrame whenever queued work should run.
 */
#pragma once

// A training match for the training tools without a screen: a local two-seat training
// session over a state the test shapes, and a host that runs rebuilds at once and frames
// when the test draws one.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game_scene/screen/game_scene_screen_training.h"
#include "support/scene_fixtures.h"

namespace zelk::test {

// A local two-seat training session, or an online one, over a state the test shapes.
class TrainingSession : public FakeSceneSession {
 public:
  // Built anew on each call from the current fields, so a change to state or hideOpponentHand
  // shows in the next context. Without localSelf there is no context, which is how the session
  // plays an online one.
  std::optional<online::game_scene::LocalSelfSceneContext> localSelfContext() const override {
    if (!localSelf) return std::nullopt;
    return online::game_scene::LocalSelfSceneContext{
        .hostPlayerId = "me", .guestPlayerId = "them", .opponentHandHidden = hideOpponentHand, .trainingState = state};
  }
  bool hideOpponentHand = true;
  engine::GameState state;
};

class FakeTrainingHost : public online::game_scene::SceneTrainingToolsHost {
 public:
  online::game_scene::GameSceneSession* session() const override { return sessionRef; }
  // Points into the host's own optional, so the pointer must not be kept across a reset of model.
  // Resetting it makes the host report no view model.
  const online::game_scene::SceneViewModel* viewModel() const override { return model ? &*model : nullptr; }
  bool shown() const override { return true; }
  void rebuild(const std::function<void()>& change) override {
    change();
    ++rebuilds;
    // Runs last, so the callback already sees the change applied and the count raised.
    if (onRebuild) onRebuild();
  }
  void afterFrame(std::function<void()> task) override { frameTasks.push_back(std::move(task)); }
  std::string submitAction(const engine::GameAction& action) override {
    // A refused action gives an empty id and never reaches the session, so sessionRef may then be
    // null; otherwise it must be set.
    if (refuse) return {};
    return sessionRef->submitAction(action);
  }
  void clearControllerSelection() override {}
  bool sessionIsOnlineClient() const override { return online; }
  bool trainingOwnHandVisible() const override { return ownHandVisible; }
  bool trashViewerOpen() const override { return trashOpen; }
  void closeTrashViewer() override { trashOpen = false; }
  void openOwnTrashViewer() override { trashOpen = true; }
  std::optional<online::game_scene::SceneDropGeometry> dropGeometry() const override { return geometry; }
  bool motionRunningFor(const std::string& actionId) const override { return runningMotion.contains(actionId); }

  void drawFrame() {
    // The queue is emptied before the tasks run, so a task that calls afterFrame adds to the next
    // frame and does not disturb this loop. If A queues B, the first drawFrame runs A and the
    // second runs B.
    auto tasks = std::exchange(frameTasks, {});
    for (auto& task : tasks) task();
  }

  // Not owned: the session must outlive its use through the host.
  online::game_scene::GameSceneSession* sessionRef = nullptr;
  std::optional<online::game_scene::SceneViewModel> model = online::game_scene::SceneViewModel{};
  bool refuse = false;
  bool online = false;
  bool ownHandVisible = false;
  bool trashOpen = false;
  std::optional<online::game_scene::SceneDropGeometry> geometry{};
  std::set<std::string> runningMotion{};
  std::vector<std::function<void()>> frameTasks;
  int rebuilds = 0;
  std::function<void()> onRebuild{};
};

inline engine::GameCard trainingCard(const std::string& id, const std::string& publicId,
                                     const std::string& owner = "me") {
  return sceneCard(id, publicId, owner);
}

// Numbers the cards from 1: prefix "me-d" with a count of 30 gives me-d1 to me-d30. A count of 0
// gives an empty list.
inline std::vector<engine::GameCard> trainingCards(const std::string& prefix, int count, const std::string& publicId,
                                    const std::string& owner = "me") {
  std::vector<engine::GameCard> list;
  for (int i = 1; i <= count; ++i) list.push_back(trainingCard(prefix + std::to_string(i), publicId, owner));
  return list;
}

// Ids are prefixed with the player's id, which keeps the two seats' cards apart, and the owner is
// passed each time because the default would be "me".
inline engine::GamePlayer trainingPlayer(const std::string& id) {
  engine::GamePlayer player{.playerId = id, .displayName = id, .leader = sceneBoardCard(id + "-leader", "LD", id)};
  player.deck = engine::ImmutableList<engine::GameCard>(trainingCards(id + "-d", 30, "CH", id));
  player.hand = engine::ImmutableList<engine::GameCard>({trainingCard(id + "-h1", "CH", id),
                                                         trainingCard(id + "-h2", "CH", id),
                                                         trainingCard(id + "-s1", "ST", id),
                                                         trainingCard(id + "-s2", "ST", id)});
  // Life positions 0 and 1 face up, 2 face down.
  player.life = engine::ImmutableList<engine::LifeCard>({{trainingCard(id + "-l0", "CH", id), true},
                                                         {trainingCard(id + "-l1", "CH", id), true},
                                                         {trainingCard(id + "-l2", "CH", id), false}});
  player.costArea = sceneDons(id, 3, 1);
  player.donDeck = sceneDons(id + "-deck", 2);
  return player;
}


// A local training room of "me" and "them": Characters "CH", Stages "ST", a Leader "LD".
inline void shapeTrainingMatch(TrainingSession& session) {
  // Switches localSelfContext on; its host "me" and guest "them" must match the room and the
  // players set below.
  session.localSelf = true;
  // The room has to exist before its fields are written through the arrow, and a fresh one drops
  // whatever an earlier setup left.
  session.currentRoom = protocol::OnlineRoomView{};
  session.currentRoom->roomId = "room-1";
  session.currentRoom->hostPlayerId = "me";
  session.currentRoom->matchMode = protocol::OnlineMatchMode::training;
  session.state.players = engine::ImmutableList<engine::GamePlayer>({trainingPlayer("me"), trainingPlayer("them")});
  using engine::CardDefinition;
  // The ids "CH", "ST" and "LD" are those the players' cards carry; a card given another id needs
  // its definition added here too. The Leader's life of 3 agrees with the three life cards dealt
  // to each player.
  session.state.cardDefinitions =
      session.state.cardDefinitions
          .set("CH", CardDefinition::character({.id = "CH", .name = "Deckhand", .cost = 2, .power = 3000}))
          .set("ST", CardDefinition::stage({.id = "ST", .name = "Harbour", .cost = 1}))
          .set("LD", CardDefinition::leader({.id = "LD", .name = "Captain", .power = 5000, .life = 3}));
}

}  // namespace zelk::test
