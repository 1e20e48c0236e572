/*
 * Builds scenes from small match snapshots and compares the result field by field, then does the
 * same for the card, player and public-hand values a scene is made of.
 * SceneViewModel::fromSnapshot is the way in: it joins the card catalogue, the queue of optimistic
 * actions, private hands, the acknowledged motion and the server snapshot. The fixture's build()
 * fills in the inputs a test does not care about. The later tests call the smaller factories and
 * the copy methods directly, so a failure there points at one value and not at the whole scene.
 */
#include "game_scene/game_scene_view_model.h"

#include <gtest/gtest.h>

#include "support/scene_fixtures.h"

namespace zelk::online::game_scene {
namespace game_scene_view_model_test {

using engine::CardEffectLabel;
using engine::CardEffectLabelKind;
using engine::GameAction;
using engine::GameActionType;
using test::sceneCard;
using test::sceneSnapshot;
using test::withSummaries;

class SceneViewModelTest : public ::testing::Test {
 protected:
  // Passes no private hands and no rejected action id, so a test that needs either calls
  // fromSnapshot itself. The remaining defaults mean an empty queue, no acknowledgement and no
  // retained hints.
  SceneViewModel build(const protocol::OnlineMatchSnapshot& snapshot, const std::vector<SceneOptimisticState>& queue = {},
                       const SceneMotionAcknowledgement& ack = {},
                       const ImmutableList<engine::LifeLookReturnMotionHint>& retained = {}) {
    return SceneViewModel::fromSnapshot(cardsById, queue, {}, std::nullopt, ack, snapshot, retained);
  }

  // The action belongs to "me", the viewer in these snapshots. The default endTurn is a type that
  // an optimistic scene does not carry over as its motion type.
  static SceneOptimisticState queued(const std::string& id, GameActionType type = GameActionType::endTurn) {
    return {id, GameAction{.type = type, .playerId = "me"}, 7};
  }

  static engine::PublicGameStateView publicState() {
    return test::scenePublicState();
  }

  // The catalogue has this one card, so another id, such as TW09-999 further down, counts as
  // missing from it.
  TidewakeCardsById cardsById{{"TW01-010", test::sceneCharacter("TW01-010", "Harbor Scout")}};
};

TEST_F(SceneViewModelTest, AnEmptyQueueGivesTheServerSceneWithTheAcknowledgedMotion) {
  auto snapshot = sceneSnapshot(7);
  snapshot.legalActions = {test::sceneHint(GameActionType::endTurn)};
  snapshot.publicState = publicState();
  // With nothing queued, the motion fields are filled from this acknowledgement, and its action id
  // is used twice: as the motion's id and as the acknowledged one.
  const SceneMotionAcknowledgement ack{.actionId = "client-action-3",
                                       .actionType = GameActionType::advancePhase,
                                       .playerId = "me",
                                       .action = GameAction{.type = GameActionType::advancePhase, .playerId = "me"}};
  const auto scene = build(snapshot, {}, ack);
  // The number given to sceneSnapshot comes back in the key, so a scene of another snapshot number
  // gets another key.
  EXPECT_EQ(scene.snapshotKey, "server:7");
  EXPECT_EQ(scene.motionActionId, "client-action-3");
  EXPECT_EQ(scene.motionActionType, GameActionType::advancePhase);
  EXPECT_EQ(scene.motionActionPlayerId, "me");
  EXPECT_EQ(scene.motionAction, ack.action);
  EXPECT_EQ(scene.acknowledgedActionId, "client-action-3");
  EXPECT_EQ(scene.legalActions.vector(), snapshot.legalActions);
  EXPECT_EQ(scene.publicState, snapshot.publicState);
  EXPECT_EQ(scene.roomId, "room-1");
  EXPECT_EQ(scene.matchId, "match-1");
}

TEST_F(SceneViewModelTest, AQueueKeysTheSceneByEveryQueuedIdEvenWhenNothingIsProjected) {
  auto snapshot = sceneSnapshot();
  snapshot.publicState = publicState();
  // The key joins the ids in queue order, while the motion id is that of the last entry. Here the
  // last is the endTurn "b", so the mulligan "a" before it lends the scene neither its type nor
  // its player.
  const auto scene = build(snapshot, {queued("a", GameActionType::takeMulligan), queued("b")});
  EXPECT_EQ(scene.snapshotKey, "optimistic:a,b");
  EXPECT_EQ(scene.motionActionId, "b");
  // Only the opening-hand actions carry their type into an optimistic scene.
  EXPECT_EQ(scene.motionActionType, std::nullopt);
  EXPECT_EQ(scene.motionActionPlayerId, std::nullopt);
  EXPECT_EQ(scene.optimisticActions.size(), 2u);
  // The snapshot does hold a public state, yet a scene with queued actions leaves it out.
  EXPECT_EQ(scene.publicState, std::nullopt);

  const auto mulligan = build(snapshot, {queued("a", GameActionType::takeMulligan)});
  EXPECT_EQ(mulligan.motionActionType, GameActionType::takeMulligan);
  EXPECT_EQ(mulligan.motionActionPlayerId, "me");
}

// A life look hint, whether in the view or retained from before, outranks the queue in the choice
// of key: "server:9" and not "optimistic:a". The rest stays optimistic, so the public state is
// still left out.
TEST_F(SceneViewModelTest, LifeLookHintsKeepAServerKeyWhateverTheQueue) {
  const engine::LifeLookReturnMotionHint hint{.pendingEffectId = "p1", .lifePlayerId = "me"};
  auto snapshot = sceneSnapshot(9);
  snapshot.publicState = publicState();

  auto withViewHint = snapshot;
  withViewHint.view.lifeLookReturnMotionHints = {hint};
  const auto fromView = build(withViewHint, {queued("a")});
  EXPECT_EQ(fromView.snapshotKey, "server:9");
  EXPECT_EQ(fromView.publicState, std::nullopt);
  EXPECT_EQ(fromView.lifeLookReturnMotionHints.size(), 1u);

  // The snapshot itself has no hint this time. The retained one alone is enough to keep the server
  // key, and it is handed on unchanged.
  const auto retained = build(snapshot, {queued("a")}, {}, {hint});
  EXPECT_EQ(retained.snapshotKey, "server:9");
  EXPECT_EQ(retained.lifeLookReturnMotionHints.vector(), std::vector{hint});
}

TEST_F(SceneViewModelTest, WithoutExactlyOneSelfSummaryBothSidesShowTheFirst) {
  // Covers both ways to miss the one self summary: none marked, then both marked. In either case
  // the first summary, "me", fills both sides, so a caller gets a filled opponent and not an empty
  // one.
  for (const bool marked : {false, true}) {
    const auto snapshot = withSummaries(
        sceneSnapshot(), [&](auto& me) { me.isSelf = marked; }, [&](auto& them) { them.isSelf = marked; });
    const auto scene = build(snapshot);
    EXPECT_EQ(scene.self.playerId, "me") << marked;
    EXPECT_EQ(scene.opponent.playerId, "me") << marked;
  }
}

TEST(SceneHandCardTest, UnknownCardsAreHiddenAndCardsMissingFromTheCatalogueShowTheirId) {
  const TidewakeCardsById cardsById{{"TW01-010", test::sceneCharacter("TW01-010", "Harbor Scout")}};
  // The 2000 and the true are passed on purpose: for an unknown card both are dropped, so a hidden
  // card gives away neither its counter nor its place in life.
  const auto hidden = SceneHandCard::fromGameCard(sceneCard("h1", "__UNKNOWN__"), cardsById, 2000, true);
  EXPECT_TRUE(hidden.hidden);
  EXPECT_EQ(hidden.cardId, "unknown");
  EXPECT_EQ(hidden.effectiveCounter, std::nullopt);
  EXPECT_FALSE(hidden.sourceLifeFaceUp);
  EXPECT_EQ(hidden.label(), "Unknown card");

  EXPECT_EQ(SceneHandCard::fromGameCard(sceneCard("h2", "TW09-999"), cardsById).label(), "TW09-999");
  EXPECT_EQ(SceneHandCard::fromGameCard(sceneCard("h3", "TW01-010"), cardsById).label(), "TW01-010 Harbor Scout");
}

TEST(SceneBoardCardTest, BasePowerComesFromTheOverrideThenABaseLabelThenTheEngine) {
  // The doubled and trailing spaces belong to the test: the number must still be read as 7000.
  const CardEffectLabel baseLabel{.id = "l1", .text = "Base  7000 ", .kind = CardEffectLabelKind::basePower};
  const CardEffectLabel notANumber{.id = "l0", .text = "Base x", .kind = CardEffectLabelKind::basePower};
  const CardEffectLabel powerLabel{.id = "l2", .text = "Base 9000", .kind = CardEffectLabelKind::power};
  struct Case {
    std::optional<std::int64_t> override;
    ImmutableList<CardEffectLabel> labels;
    std::int64_t expected;
  };
  // The order is tried from the top. 6000 beats the label's 7000; "Base x" has no number, so the
  // search goes on to the next label; "Base 9000" is skipped because its kind is power, whatever
  // its text says. With nothing usable the card's own 5000 stays.
  const std::vector<Case> cases{{6000, {baseLabel}, 6000},
                                {std::nullopt, {notANumber, baseLabel}, 7000},
                                {std::nullopt, {powerLabel}, 5000},
                                {std::nullopt, {}, 5000}};
  for (const auto& c : cases) {
    auto card = test::sceneBoardCard("c1", "TW01-010");
    card.basePowerOverrideThisTurn = c.override;
    EXPECT_EQ(SceneBoardCard::fromBoardCard(card, {}, c.labels).basePower, c.expected);
  }
}

TEST(ScenePlayerViewTest, CopiesFollowTheListsAndClearFlagsWin) {
  ScenePlayerView side{.playerId = "me", .handCount = 2};
  const ImmutableList<SceneHandCard> hand{SceneHandCard{.instanceId = "h1"}};
  // A list in the changes settles its count: one card in hand gives 1, and the 9 beside it is
  // ignored. The count is taken as given when no list comes with it, as on the next line.
  EXPECT_EQ(side.copyWith({.hand = hand, .handCount = 9}).handCount, 1);
  EXPECT_EQ(side.copyWith({.handCount = 9}).handCount, 9);
  const SceneBoardCard stage{.instanceId = "s1", .isStage = true};
  // An empty optional in the changes means "keep", so emptying a field needs its own flag, and
  // that flag wins over a value given with it.
  EXPECT_EQ(side.copyWith({.clearStage = true, .stage = stage}).stage, std::nullopt);
  EXPECT_EQ(side.copyWith({.life = ImmutableList{SceneLifeCard::faceDown()}}).lifeCount, 1);

  engine::CombatState combat;
  combat.step = engine::CombatStep::attack;
  const SceneViewModel scene{.combat = combat};
  EXPECT_EQ(scene.copyWith({.clearCombat = true, .combat = scene.combat}).combat, std::nullopt);
  EXPECT_EQ(scene.copyWith({.turnNumber = 4}).combat, scene.combat);
}

TEST(ScenePlayerViewTest, RemovingAttachedDonMarksOnlyTheCardsItLeaves) {
  const ScenePlayerView side{.leader = SceneBoardCard{.instanceId = "leader", .attachedDonIds = {"d1", "d2"}},
                             .characters = {SceneBoardCard{.instanceId = "c1", .attachedDonIds = {"d3"}}}};
  // "d2" leaves the leader, which keeps "d1" and is marked optimistic. The character holds "d3"
  // and stays unmarked, and an id found nowhere marks nothing.
  const auto removed = side.removeAttachedDon({"d2"});
  EXPECT_EQ(removed.leader.attachedDonIds.vector(), std::vector<std::string>{"d1"});
  EXPECT_TRUE(removed.leader.optimistic);
  EXPECT_FALSE(removed.characters[0].optimistic);
  const auto untouched = side.removeAttachedDon({"elsewhere"});
  EXPECT_FALSE(untouched.leader.optimistic);
  EXPECT_FALSE(untouched.characters[0].optimistic);
}

TEST(ScenePublicSecondHandTest, LifeSecondHandsMapSlotsToTheirLifeIndexes) {
  // Slot 0 is unrevealed and takes the first entry of sourceLifeIndices, 3. Slot 1 is revealed
  // with an index of its own, 2, which goes before the 4 listed for it.
  engine::PublicSecondHandView view{
      .pendingEffectId = "p1",
      .ownerPlayerId = "me",
      .sourceInstanceId = "src",
      .cardCount = 2,
      .sourceLifeIndices = {3, 4},
      .revealedSlots = {engine::PublicSecondHandRevealSlot{.index = 1, .card = sceneCard("l1", "TW01-010"),
                                                           .sourceLifeIndex = 2}},
      .revealedCardsReservation = {.zone = engine::RevealedCardsReservationZone::life, .playerId = "me", .count = 2}};
  const auto life = ScenePublicSecondHand::fromView(view, {});
  ASSERT_EQ(life.slots.size(), 2u);
  EXPECT_EQ(life.slots[0].sourceIndex, 3);
  EXPECT_EQ(life.slots[1].sourceIndex, 2);
  EXPECT_EQ(life.slots[1].sourceLifeIndex, 2);
  EXPECT_FALSE(life.slots[0].card.has_value());
  EXPECT_EQ(life.slots[1].card->instanceId, "l1");

  // Without the life reservation the same view is read as an ordinary hand: slots are numbered 0
  // and 1, and the life index of the revealed slot is dropped although the view still holds it.
  view.revealedCardsReservation = {};
  const auto plain = ScenePublicSecondHand::fromView(view, {});
  EXPECT_EQ(plain.slots[0].sourceIndex, 0);
  EXPECT_EQ(plain.slots[1].sourceIndex, 1);
  EXPECT_EQ(plain.slots[1].sourceLifeIndex, std::nullopt);
}

TEST_F(SceneViewModelTest, APendingLifeTriggerShowsOnTopOfLife) {
  auto snapshot = withSummaries(
      sceneSnapshot(),
      [](auto& me) {
        me.hasPendingTriggerLifeSlot = true;
        me.pendingTriggerLife = engine::LifeCard{.card = sceneCard("own-trigger", "TW01-010")};
      },
      [](auto& them) { them.hasPendingTriggerLifeSlot = true; });
  // The trigger waiting is the opponent's: the viewer's slot keeps the viewer's own card.
  snapshot.view.pendingEffects = {test::scenePendingEffect("p1", "them", sceneCard("their-trigger", "TW01-010", "them"), "life")};
  const auto scene = build(snapshot);
  EXPECT_EQ(scene.self.lifeCount, 5);
  ASSERT_EQ(scene.self.life.size(), 5u);
  EXPECT_EQ(scene.self.life[0].card->instanceId, "own-trigger");
  EXPECT_FALSE(scene.self.life[0].reserved);
  EXPECT_EQ(scene.opponent.lifeCount, 5);
  // The opponent's slot is there and counted, but its card stays empty although the pending effect
  // names one.
  EXPECT_FALSE(scene.opponent.life[0].card.has_value());

  // The viewer's own trigger shows the pending effect's card.
  snapshot.view.pendingEffects = {test::scenePendingEffect("p2", "me", sceneCard("from-effect", "TW01-010"), "life")};
  // The summary still holds "own-trigger", so this shows that the effect's card goes first when
  // the effect belongs to the viewer.
  EXPECT_EQ(build(snapshot).self.life[0].card->instanceId, "from-effect");
}

TEST_F(SceneViewModelTest, HandsComeFromThePrivateHandsElseTheViewersOwnHand) {
  auto snapshot = sceneSnapshot();
  snapshot.view.selfHand = {sceneCard("h1", "TW01-010")};
  // Counters are looked up by card instance, so "h1" gets 2000 and the opponent's "o1" below,
  // which has no entry, gets none.
  snapshot.view.knownHandCounterByInstanceId = {{"h1", 2000}};
  const auto scene = build(snapshot);
  ASSERT_EQ(scene.self.hand.size(), 1u);
  EXPECT_EQ(scene.self.hand[0].effectiveCounter, 2000);
  EXPECT_TRUE(scene.opponent.hand.empty());

  const SceneHandsByPlayerId hands{{"them", {sceneCard("o1", "TW01-010", "them")}}};
  // Calls the factory directly because build() has no place for private hands or a rejected action
  // id.
  const auto shown = SceneViewModel::fromSnapshot(cardsById, {}, hands, "client-action-2", {}, snapshot, {});
  ASSERT_EQ(shown.opponent.hand.size(), 1u);
  EXPECT_EQ(shown.opponent.hand[0].effectiveCounter, std::nullopt);
  EXPECT_EQ(shown.lastRejectedActionId, "client-action-2");
}

}  // namespace game_scene_view_model_test
}  // namespace zelk::online::game_scene
