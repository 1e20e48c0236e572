/*
 * Checks how a drag becomes a drop intent and which action the intent sends when it is executed.
 * The fixture sets up drop areas and a snapshot with a few legal actions; a test then builds a
 * payload, puts the pointer at a point and asks SceneDropIntent::forDrag. The result is empty when
 * the card may not go there. After execute has gone through the controller, last() is read to see
 * the action.
 */
#include "game_scene/scene_drop_intent.h"

#include <gtest/gtest.h>

#include "support/scene_choice_fixture.h"

namespace zelk::online::game_scene {
namespace scene_drop_intent_test {

using detail::SceneDragPayload;
using detail::SceneDragState;
using detail::SceneDropIntent;
using detail::SceneDropIntentKind;
using engine::GameActionType;

// Opponent targets have negative y values and the player's own areas positive ones, so the sign of
// y tells the two sides apart. The rectangle of c1 lies inside the character area, so a point
// there hits both.
class SceneDropIntentTest : public test::SceneChoiceTest {
 protected:
  SceneDropIntentTest() {
    geometry.ownTargets = {{"me-leader", true, {0, 100, 100, 200}}, {"c1", false, {100, 0, 200, 100}}};
    geometry.opponentTargets = {{"them-leader", true, {0, -200, 100, -100}}, {"o1", false, {100, -300, 200, -200}}};
    geometry.characterAreaRect = {100, 0, 600, 100};
    geometry.stageRect = {300, 100, 400, 200};
    geometry.eventRect = geometry.trashRect = {500, 100, 600, 200};
    auto snapshot = *session.currentSnapshot;
    // These hints limit what the tests can expect: c1 may attack o1 but not the opposing leader,
    // DON!! may go to me-leader but not to c1, and e1 may be played.
    snapshot.legalActions = {test::sceneHint(GameActionType::declareAttack, "c1", "o1"),
                             test::sceneHint(GameActionType::giveDon, std::nullopt, "me-leader", true),
                             test::sceneHint(GameActionType::playCard, "e1")};
    // The edited copy is stored before changed() is called, so whatever that call triggers already
    // finds the new legal actions.
    session.currentSnapshot = snapshot;
    session.changed();
  }

  // Builds a drag pressed at the origin and already detached from its lane, then moves only the
  // current pointer, so the outcome depends on the payload and the point.
  static SceneDragState at(SceneDragPayload payload, double x, double y) {
    auto drag = SceneDragState::press(1, ScenePointerKind::mouse, std::move(payload), {}, {}, {}, std::nullopt, {0, 0},
                                      std::nullopt, SceneLaneMembership::detached);
    return drag.copyWith({.currentPointer = SceneOffset{x, y}});
  }

  // Uses the fixture's controller; a test that builds its own has to call forDrag directly.
  [[nodiscard]] std::optional<SceneDropIntent> intentAt(SceneDragPayload payload, double x, double y) const {
    return SceneDropIntent::forDrag(*controller, at(std::move(payload), x, y), geometry);
  }

  SceneDropGeometry geometry;
};

TEST_F(SceneDropIntentTest, ABoardCardAttacksTheOpponentCardUnderThePointer) {
  const auto attacker = SceneBoardCard{.instanceId = "c1"};
  // The point lies inside the rectangle of o1, which spans x 100 to 200 and y -300 to -200.
  const auto intent = intentAt(SceneDragPayload::board(attacker, false, false), 150, -250);
  ASSERT_TRUE(intent);
  EXPECT_EQ(*intent, (SceneDropIntent{.kind = SceneDropIntentKind::declareAttack, .cardId = "c1",
                                      .targetInstanceId = "o1"}));
  // This point is over the opposing leader, which no attack hint names.
  EXPECT_FALSE(intentAt(SceneDragPayload::board(attacker, false, false), 50, -150));
  // With the last payload flag set, even the legal target gives no intent.
  EXPECT_FALSE(intentAt(SceneDragPayload::board(attacker, false, true), 150, -250));
  EXPECT_TRUE(intent->execute(*controller));
  EXPECT_EQ(last().type, GameActionType::declareAttack);
  EXPECT_EQ(last().targetInstanceId, "o1");
}

TEST_F(SceneDropIntentTest, DonGoToTheOwnCardUnderThePointerByPosition) {
  const auto group = SceneDragPayload::donGroup({{"me:don:3", false}, {"me:don:2", false}}, "me:don:2");
  const auto intent = intentAt(group, 50, 150);
  ASSERT_TRUE(intent);
  EXPECT_EQ(intent->kind, SceneDropIntentKind::giveDon);
  // The intent names the first id of the group, not me:don:2, the id passed separately to
  // donGroup.
  EXPECT_EQ(intent->cardId, "me:don:3");
  EXPECT_TRUE(intent->targetIsLeader);
  // The pointer is over c1, which is an own target but not one the giveDon hint allows.
  EXPECT_FALSE(intentAt(group, 150, 50));
  EXPECT_EQ(intentAt(SceneDragPayload::donGroup({}, ""), 50, 150)->cardId, "");
  EXPECT_TRUE(intent->execute(*controller));
  // The action carries the whole group in its given order, although the intent's card id names
  // just one DON!!.
  EXPECT_EQ(last().selectedDonIds.vector(), (std::vector<std::string>{"me:don:3", "me:don:2"}));
}

TEST_F(SceneDropIntentTest, AHandCardIsPlayedWhereItsKindGoes) {
  const TidewakeCardsById cardsById{{"TW01-050", test::sceneEvent("TW01-050", "Sudden Squall")}};
  const auto event = SceneDragPayload::hand(SceneHandCard::fromGameCard(test::sceneCard("e1", "TW01-050"), cardsById));
  EXPECT_EQ(intentAt(event, 550, 150), (SceneDropIntent{.kind = SceneDropIntentKind::playHandCard, .cardId = "e1"}));
  // The same event is refused over the character area, although playing it is legal.
  EXPECT_FALSE(intentAt(event, 150, 50));
  // This hand card has an id but no card data, so its kind is unknown and the legal hint alone is
  // not enough.
  EXPECT_FALSE(intentAt(SceneDragPayload::hand(SceneHandCard{.instanceId = "e1"}), 550, 150));
  EXPECT_TRUE(intentAt(event, 550, 150)->execute(*controller));
  EXPECT_EQ(last().type, GameActionType::playCard);
  EXPECT_EQ(last().cardInstanceId, "e1");
}

TEST_F(SceneDropIntentTest, AHandCharacterOnAFullAreaReplacesTheCharacterUnderThePointer) {
  const TidewakeCardsById cardsById{{"TW01-010", test::sceneCharacter("TW01-010", "Harbor Scout")}};
  auto snapshot = *session.currentSnapshot;
  snapshot.view.selfHand = {test::sceneCard("h9", "TW01-010")};
  snapshot.legalActions = {test::sceneHint(GameActionType::playCard, "h9")};
  // Five characters fill the area, so a sixth can only come in by replacing one of them.
  snapshot = test::withSummaries(snapshot, [](auto& me) {
    me.characters = {test::sceneBoardCard("c1", "TW01-010"), test::sceneBoardCard("c2", "TW01-010"),
                     test::sceneBoardCard("c3", "TW01-010"), test::sceneBoardCard("c4", "TW01-010"),
                     test::sceneBoardCard("c5", "TW01-010")};
  });
  session.currentSnapshot = snapshot;
  // The controller is built after the snapshot is stored and with this test's card map, from which
  // the kind of h9 is known.
  GameSceneController full(cardsById, session, scheduler);
  const auto card = SceneDragPayload::hand(*full.viewModel()->self.handCard("h9"));
  const auto replacing = SceneDropIntent::forDrag(full, at(card, 150, 50), geometry);
  EXPECT_EQ(replacing, (SceneDropIntent{.kind = SceneDropIntentKind::replaceCharacter, .cardId = "h9",
                                        .targetInstanceId = "c1"}));
  EXPECT_FALSE(SceneDropIntent::releaseRejectsCharacterReplacement(full, at(card, 150, 50), geometry));
  // The point x 450 is inside the character area but over no own target, since the geometry lists
  // only c1 there. No card is named to be replaced, so there is no intent and the release is
  // rejected.
  EXPECT_FALSE(SceneDropIntent::forDrag(full, at(card, 450, 50), geometry));
  EXPECT_TRUE(SceneDropIntent::releaseRejectsCharacterReplacement(full, at(card, 450, 50), geometry));
  EXPECT_TRUE(replacing->execute(full));
  // The replaced card travels as replacementInstanceId, although the intent holds it as
  // targetInstanceId.
  EXPECT_EQ(last().replacementInstanceId, "c1");
}

}  // namespace scene_drop_intent_test
}  // namespace zelk::online::game_scene
