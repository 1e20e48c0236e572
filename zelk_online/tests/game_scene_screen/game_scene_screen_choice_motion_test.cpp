#include <gtest/gtest.h>

#include <chrono>

#include "game_scene/motion/motion_scope.h"
#include "game_scene/motion/motion_snapshot_builder.h"
#include "game_scene/screen/game_scene_screen_choice.h"
#include "game_scene/screen/game_scene_screen_motion_hooks.h"
#include "game_scene/views/scene_table_presenter.h"
#include "support/game_scene_screen_pointer_fakes.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_choice_motion_test {

using detail::SceneDragPayload;
using engine::GameActionType;
using std::chrono::milliseconds;

// The pointer input on the screen's own flows, which keep the motion origins on the screen.
class SceneScreenMotionOriginsTest : public test::ScenePointerFixture {
 protected:
  void openOwn() {
    open();
    pointer().setFlows(&screen->pendingChoices());
  }
  SceneDragPayload hand(const std::string& id) {
    return SceneDragPayload::hand(*controller().viewModel()->self.handCard(id));
  }
  SceneOffset press(const SceneDragPayload& payload, const SceneRect& rect) {
    const SceneOffset point = centre(rect);
    pointer().startDrag(payload, window(rect), std::nullopt, at(point, 0));
    return point;
  }
  void move(SceneOffset point, std::int64_t ms) { pointer().handleScenePointerMove(at(point, ms)); }
  void release(SceneOffset point, std::int64_t ms) { pointer().handleScenePointerUp(at(point, ms)); }
  void later(milliseconds by) { surface.frameTime += by; }
  [[nodiscard]] const motion::SceneMotionLaneOrigins& lanes() const { return screen->laneMotion(); }
  [[nodiscard]] GameSceneScreenChoices& flowsOfScreen() { return screen->pendingChoices(); }

  // Drags the hand card up by `up` and lets it go, with no action to take it.
  SceneRect letGoAbove(const std::string& id, double up) {
    const SceneRect slot = *pointer().handLaneTargetRectForId(id, geometry());
    const SceneOffset start = press(hand(id), slot);
    move(start + SceneOffset{0, -up}, 40);
    release(start + SceneOffset{0, -up}, 120);
    return slot;
  }

  struct Filled {
    motion::SceneMotionSnapshotInputs inputs{};
    motion::SceneMotionScopeConfig config{};
    std::vector<std::string> grabbed{};
  };
  // The screen's part of one motion-layer build.
  std::unique_ptr<Filled> fill(const std::function<bool()>& alive = [] { return true; }) {
    auto out = std::make_unique<Filled>();
    auto* grabbed = &out->grabbed;
    fillGameSceneMotionHooks(*screen, out->inputs, out->config, alive,
                             [grabbed](const SceneDragPayload& payload, const SceneRect&) {
                               grabbed->push_back(payload.id);
                             });
    return out;
  }
};

TEST_F(SceneScreenMotionOriginsTest, AHandCardLetGoInItsLaneGlidesHomeAndCanBeCaughtOnTheWay) {
  openOwn();
  // A plain click is no drag: no origin, and the ordinal stays.
  const SceneRect slot = *pointer().handLaneTargetRectForId("h1", geometry());
  release(press(hand("h1"), slot), 50);
  EXPECT_TRUE(lanes().origins().empty());
  EXPECT_EQ(lanes().ordinal(), 0);

  letGoAbove("h1", 60);
  ASSERT_EQ(lanes().origins().size(), 1u);
  const auto origin = lanes().origins().front();
  EXPECT_EQ(origin.cardId, "h1");
  EXPECT_EQ(origin.zone, motion::SceneMotionZone::hand);
  EXPECT_EQ(lanes().ordinal(), 1);
  EXPECT_NEAR(origin.sourceRect.top, slot.top - 60, 1.0);
  EXPECT_NEAR(origin.sourceRect.width(), slot.width(), 1e-9);

  // Grown by 6 px on every side: 5.9 px to its left catches it, 6 px beyond its right edge does not.
  const auto& from = origin.sourceRect;
  pointer().handleScenePointerDown(at({from.right + 6, from.centerY()}));
  EXPECT_FALSE(pointer().activeDrag());
  pointer().handleScenePointerDown(at({from.left - 5.9, from.centerY()}));
  ASSERT_TRUE(pointer().activeDrag());
  EXPECT_EQ(pointer().activeDrag()->payload.id, "h1");
  EXPECT_NEAR(pointer().activeDrag()->startRect.top, from.top, 1e-9);
  pointer().handleScenePointerCancel(at({from.left, from.centerY()}));
}

TEST_F(SceneScreenMotionOriginsTest, AGlidingCardIsWhereTheLaneDrawsItElseOnTheEasedWayHome) {
  openOwn();
  const SceneRect slot = letGoAbove("h1", 60);
  ASSERT_EQ(lanes().origins().size(), 1u);
  later(milliseconds(230));
  const auto home = flowsOfScreen().laneMotionOriginAt(centre(slot));
  ASSERT_TRUE(home);
  EXPECT_NEAR(home->currentRect.top, slot.top, 1e-6);

  // Once the lane reports where it draws the card, that rectangle is the card's.
  const SceneRect drawn = slot.translate(0, -20);
  flowsOfScreen().recordLaneMotionCurrentRect("h1", drawn);
  EXPECT_EQ(flowsOfScreen().laneMotionCurrentRect("h1"), drawn);
  const auto caught = flowsOfScreen().laneMotionOriginAt(centre(drawn));
  ASSERT_TRUE(caught);
  EXPECT_EQ(caught->currentRect, drawn);

  // The lane took the origin over: nothing is left to catch, and the screen redraws.
  const auto rebuilds = screen->rebuildCount();
  flowsOfScreen().consumeLaneMotionOrigins({"h1"});
  EXPECT_FALSE(flowsOfScreen().hasLaneMotionOrigins());
  EXPECT_GT(screen->rebuildCount(), rebuilds);
}

TEST_F(SceneScreenMotionOriginsTest, APlayedHandCardFliesFromWhereItWasDroppedAndTheLayerTakesTheOriginOnce) {
  session.currentSnapshot->legalActions = {test::sceneHint(GameActionType::playCard, "h1")};
  openOwn();
  const SceneRect slot = *pointer().handLaneTargetRectForId("h1", geometry());
  press(hand("h1"), slot);
  const SceneOffset drop = centre(geometry().characterAreaRect);
  move(drop, 100);
  const SceneRect dropped = pointer().activeDrag()->currentRect();
  release(drop, 400);
  ASSERT_EQ(session.submitted.size(), 1u);
  const auto* origin = pointer().dragReleaseOrigins().find("h1");
  ASSERT_NE(origin, nullptr);
  EXPECT_EQ(origin->zone, motion::SceneMotionZone::hand);
  EXPECT_EQ(origin->rect, dropped);
  EXPECT_EQ(origin->serverActionSequence, controller().viewModel()->serverActionSequence);

  // The layer's build carries it, with the lane views' live rectangles and the full flight time.
  const auto filled = fill();
  EXPECT_TRUE(filled->inputs.dragReleaseOrigins.contains("h1"));
  EXPECT_EQ(filled->config.laneMotionCurrentRects, &lanes().currentRects());
  EXPECT_EQ(filled->config.cardFlightDuration, milliseconds(230));

  // A report from a layer whose screen went away changes nothing; the live one takes the origin.
  bool alive = false;
  const auto stale = fill([&] { return alive; });
  motion::IdSet used;
  used.insert("h1");
  stale->config.onDragReleaseOriginsConsumed(used);
  EXPECT_TRUE(pointer().dragReleaseOrigins().contains("h1"));
  filled->config.onDragReleaseOriginsConsumed(used);
  EXPECT_FALSE(pointer().dragReleaseOrigins().contains("h1"));
}

TEST_F(SceneScreenMotionOriginsTest, ANewMatchDropsTheLaneOriginsButKeepsTheReleaseOrigins) {
  openOwn();
  letGoAbove("h2", 60);
  flowsOfScreen().recordDragReleaseOrigin("h3", SceneRect::fromLTWH(5, 5, 100, 140), detail::SceneMotionZone::hand);
  ASSERT_FALSE(lanes().origins().empty());
  // The same match keeps them.
  fill();
  EXPECT_FALSE(lanes().origins().empty());

  change([](protocol::OnlineMatchSnapshot& snapshot) { snapshot.view.matchId = "match-2"; });
  fill();
  EXPECT_TRUE(lanes().origins().empty());
  EXPECT_TRUE(pointer().dragReleaseOrigins().contains("h3"));
}

TEST_F(SceneScreenMotionOriginsTest, OnlyOwnHandCardsBecomeTrashIntentsAndTheirRectanglesMustHaveArea) {
  openOwn();
  flowsOfScreen().recordLaneMotionCurrentRect("h1", SceneRect::fromLTWH(40, 600, 100, 140));
  flowsOfScreen().recordLaneMotionCurrentRect("h2", SceneRect::fromLTWH(40, 600, 0, 140));
  flowsOfScreen().recordLocalHandTrashMotionIntents({"h1", "h2", "c1"});
  const auto filled = fill();
  ASSERT_EQ(filled->inputs.localTrashIntents.size(), 2u);
  EXPECT_EQ(filled->inputs.localTrashIntents[0].cardId, "h1");
  EXPECT_EQ(filled->inputs.localTrashIntents[0].sourceRect, SceneRect::fromLTWH(40, 600, 100, 140));
  EXPECT_EQ(filled->inputs.localTrashIntents[1].cardId, "h2");
  EXPECT_FALSE(filled->inputs.localTrashIntents[1].sourceRect);
  EXPECT_EQ(filled->inputs.localTrashCardIds.size(), 2u);

  // A refused submission takes both back.
  flowsOfScreen().dropLocalHandTrashMotion({"h1", "h2"});
  EXPECT_TRUE(fill()->inputs.localTrashIntents.empty());
}

TEST_F(SceneScreenMotionOriginsTest, AStripEntranceComesFromTheHandAndWaitsOnlyWhileItsCardCanStillEnter) {
  openOwn();
  const SceneRect drawn = SceneRect::fromLTWH(40, 600, 100, 140);
  flowsOfScreen().recordLaneMotionCurrentRect("h1", drawn);
  // Without a rectangle of its own the hand card enters from where its lane drew it; a rectangle
  // without area, or no rectangle at all, records nothing.
  flowsOfScreen().recordSecondHandEntranceOrigin("h1", std::nullopt, detail::SceneMotionZone::hand);
  flowsOfScreen().recordSecondHandEntranceOrigin("h2", SceneRect::fromLTWH(0, 0, 0, 140), detail::SceneMotionZone::hand);
  flowsOfScreen().recordSecondHandEntranceOrigin("h3", std::nullopt, detail::SceneMotionZone::preparedHand);
  ASSERT_EQ(lanes().entrances().size(), 1u);
  EXPECT_EQ(flowsOfScreen().secondHandEntranceRect("h1"), drawn);
  EXPECT_FALSE(flowsOfScreen().secondHandEntranceRect("h2"));

  // The table's strips read it with its ordinal; a pending effect that reveals the card keeps it.
  std::vector<std::string> spent;
  auto table = gameSceneTableLaneMotion(*screen, [&spent](const auto& ids) { spent = ids; });
  ASSERT_TRUE(table.stripEntrances.contains("h1"));
  EXPECT_EQ(table.stripEntrances["h1"].zone, "hand");
  EXPECT_EQ(table.stripEntrances["h1"].sourceRect, drawn);
  EXPECT_EQ(table.stripEntrances["h1"].ordinal, lanes().entrance("h1")->ordinal);
  table.stripEntrancesSpent({"h1"});
  EXPECT_EQ(spent, (std::vector<std::string>{"h1"}));
  change([](protocol::OnlineMatchSnapshot& snapshot) {
    auto effect = test::scenePendingEffect("effect-1", "me", test::sceneCard("me-leader", "TW01-001"), "leader");
    effect.revealedCards = {test::sceneCard("h1", "TW01-010")};
    snapshot.view.pendingEffects = {effect};
  });
  fill();
  EXPECT_NE(lanes().entrance("h1"), nullptr);

  // The strip took it over: gone, and the screen redraws.
  const auto rebuilds = screen->rebuildCount();
  flowsOfScreen().consumeSecondHandEntranceOrigins({"h1"});
  EXPECT_TRUE(lanes().entrances().empty());
  EXPECT_GT(screen->rebuildCount(), rebuilds);

  // Once no strip can take the card any more, its entrance is dropped.
  flowsOfScreen().recordSecondHandEntranceOrigin("h1", drawn, detail::SceneMotionZone::hand);
  change([](protocol::OnlineMatchSnapshot& snapshot) { snapshot.view.pendingEffects = {}; });
  fill();
  EXPECT_TRUE(lanes().entrances().empty());
}

TEST_F(SceneScreenMotionOriginsTest, KeepAndMulliganWaitForTheOpeningDealThatIsDue) {
  session.currentSnapshot = test::withSummaries(
      *session.currentSnapshot, [](auto& me) { me.lifeCount = 0; }, [](auto& them) { them.lifeCount = 0; });
  session.currentSnapshot->view.status = engine::GameStatus::setup;
  session.currentSnapshot->view.phase = engine::GamePhase::setup;
  openOwn();
  const auto held = [&] { return screen->choicePresentation().openingHandDecisionsHeld; };
  // Due and not yet dealt: held, unless the platform asks for no animations.
  EXPECT_TRUE(held());
  surface.reduced = true;
  EXPECT_FALSE(held());
  surface.reduced = false;

  const auto filled = fill();
  filled->config.onOpeningHandDealActiveChanged(true);
  EXPECT_TRUE(held());
  surface.reduced = true;
  EXPECT_TRUE(held()) << "a running deal holds them whatever the platform asks";
  surface.reduced = false;
  filled->config.onOpeningHandDealActiveChanged(false);
  EXPECT_FALSE(held());

  // A later match at its own start deals again.
  change([](protocol::OnlineMatchSnapshot& snapshot) { snapshot.view.matchId = "match-2"; });
  EXPECT_TRUE(held());
}

TEST_F(SceneScreenMotionOriginsTest, AReplayFrameReachedByAJumpShowsItsCardsWithoutFlying) {
  open();
  struct Case {
    std::optional<ReplaySceneContext> replay;
    milliseconds duration;
  };
  for (const auto& [replay, duration] : {Case{std::nullopt, milliseconds(230)},
                                         Case{ReplaySceneContext{.animateTransitions = true}, milliseconds(230)},
                                         Case{ReplaySceneContext{.animateTransitions = false}, milliseconds(0)}}) {
    session.replay = replay;
    EXPECT_EQ(fill()->config.cardFlightDuration, duration) << (replay ? replay->animateTransitions : -1);
  }
}

}  // namespace game_scene_screen_choice_motion_test
}  // namespace zelk::online::game_scene
