/*
 * Drives GameScenePreparedHand against a GameSceneController and a recording host, and checks what
 * reaches the session, the hand order and the motion layer. A test changes the snapshot or opens a
 * choice, then calls sync so the prepared hand gets the controller's current view model. It next
 * toggles cards into the strip and submits, either explicitly or because the choice became full.
 * Submissions pile up in session.submitted and host calls in host.events for the length of a test,
 * so later checks compare against the running lists unless a test clears them.
 */
#include "game_scene/screen/game_scene_screen_prepared_hand.h"

#include <gtest/gtest.h>

#include "support/scene_choice_fixture.h"
#include "support/scene_prepared_hand_host.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_prepared_hand_test {

using engine::GameActionType;
using engine::PendingEffectChoiceZone;
using Ids = std::vector<std::string>;
using Targets = engine::OrderedMap<std::string, std::string>;
using test::sceneCard;
using test::sceneHint;
using test::sceneTarget;
using Mode = PreparedHandSelectionMode;

// Puts the comma in front of an id only once there is text, so {"h2", "h1"} gives "h2,h1" and an
// empty list gives an empty string.
std::string joined(const Ids& ids) {
  std::string text;
  for (const auto& id : ids) text += (text.empty() ? "" : ",") + id;
  return text;
}

// Runs every change at once and writes down what the motion layer was told.
class RecordingPreparedHandHost : public test::FakePreparedHandHost {
 public:
  // The order is a plain field, so a test can seed it before an action and read back what the
  // prepared hand wrote.
  std::vector<std::string> localHandOrder() const override { return handOrder; }
  void setLocalHandOrder(const std::vector<std::string>& order) override { handOrder = order; }
  std::int64_t lastFrameTimestamp() const override { return frameMicros; }
  // The rectangle and zone are dropped here and in the drag recorder below; the events prove which
  // card was reported and in what order, not from where.
  void recordLaneMotionOrigin(const std::string& id, const SceneRect&, detail::SceneMotionZone) override {
    events.push_back("laneOrigin:" + id);
  }
  void recordLocalHandTrashMotionIntents(const std::vector<std::string>& ids) override {
    events.push_back("trashIntents:" + joined(ids));
  }
  void dropLocalHandTrashMotion(const std::vector<std::string>& ids) override {
    events.push_back("dropTrash:" + joined(ids));
  }
  void recordDragReleaseOrigin(const std::string& id, const std::optional<SceneRect>&,
                               detail::SceneMotionZone) override {
    events.push_back("dragOrigin:" + id);
  }
  // The ids arrive in a std::set, so the event lists them sorted, whatever order the hand had.
  void resetHandMotionForCanonicalMulligan(const std::set<std::string>& touched) override {
    events.push_back("mulliganReset:" + joined({touched.begin(), touched.end()}));
  }

  std::vector<std::string> handOrder{};
  // A fixed frame time makes deadlines exact numbers: one set 230,000 after this frame must read
  // 1,230,000.
  std::int64_t frameMicros = 1'000'000;
  std::vector<std::string> events{};
};

class PreparedHandTest : public test::SceneChoiceTest {
 protected:
  // The hand is put in the snapshot before the controller is built on the session. The host only
  // gets raw pointers to the controller and the session, so neither may be replaced without
  // setting them again.
  PreparedHandTest() {
    session.currentSnapshot->view.selfHand = {sceneCard("h1", "TW01-010"), sceneCard("h2", "TW01-010"),
                                              sceneCard("h3", "TW01-010"), sceneCard("h4", "TW01-050")};
    controller = std::make_unique<GameSceneController>(cardsById, session, scheduler);
    host.controllerRef = controller.get();
    host.sessionRef = &session;
  }

  // Turns the snapshot into an attack by the opponent's leader on the viewer's leader, stopped at
  // the counter step. Only h1, h2 and h3 get a counter action; h4 is left out on purpose, for the
  // check that it cannot be prepared.
  void counterStep() {
    auto snapshot = *session.currentSnapshot;
    snapshot.view.activePlayerId = "them";
    snapshot.view.combat = engine::CombatState{.attackerPlayerId = "them",
                                               .defenderPlayerId = "me",
                                               .attackerInstanceId = "them-leader",
                                               .attackerIsLeader = true,
                                               .targetInstanceId = "me-leader",
                                               .targetIsLeader = true,
                                               .step = engine::CombatStep::counter};
    snapshot.legalActions = {sceneHint(GameActionType::activateCounter, "h1"),
                             sceneHint(GameActionType::activateCounter, "h2"),
                             sceneHint(GameActionType::activateCounter, "h3")};
    session.currentSnapshot = snapshot;
    // The change is announced before sync, because sync hands over whatever view model the
    // controller holds at that moment.
    session.changed();
    sync();
  }

  // Needs the controller to have a view model, since the result is dereferenced unchecked.
  void sync() { prepared.syncState(*controller->viewModel()); }

  // Builds a choice over h1, h2 and h3 that needs at least one card. The max decides whether a tap
  // completes it: with 1 the first card fills the choice, with 2 or 3 it stays open for more.
  static engine::PendingEffectChoiceView handChoice(engine::PendingEffectChoiceIntent intent, std::int64_t max = 2) {
    auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::hand, "card1");
    std::vector<std::string> keys;
    // There are at least two keys even for a single selection: max 1 gives card1 and card2, max 3
    // gives card1 to card3.
    for (std::int64_t i = 1; i <= std::max<std::int64_t>(max, 2); ++i) keys.push_back("card" + std::to_string(i));
    choice.selectionKeys = engine::ImmutableList<std::string>(std::move(keys));
    choice.intent = intent;
    choice.maxSelections = max;
    choice.minSelections = 1;
    choice.targets = {sceneTarget("h1"), sceneTarget("h2"), sceneTarget("h3")};
    return choice;
  }

  // The ability belongs to the effect behind the choice. The default one has no costs, which
  // matters for cost payments, where the ability's cost helps to pick the mode.
  void openChoice(const engine::PendingEffectChoiceView& choice, engine::AbilityDefinition ability = {}) {
    open(choice, effectFor(choice, std::move(ability)));
    sync();
  }

  // Reads the choice afresh on every call, so a toggle works with the one in the present view
  // model. Call it only while a choice is open, as the pointer is not checked.
  const engine::PendingEffectChoiceView& currentChoice() const { return *controller->viewModel()->pendingEffectChoice(); }

  // Members are ready before the constructor body runs, so the controller can be given this map
  // there.
  TidewakeCardsById cardsById{{"TW01-010", test::sceneCharacter("TW01-010", "Harbor Scout")},
                              {"TW01-050", test::sceneEvent("TW01-050", "Sudden Squall")}};
  RecordingPreparedHandHost host;
  // Declared after the host because it is constructed from it.
  GameScenePreparedHand prepared{host};
};

TEST_F(PreparedHandTest, CounterCardsAreSentTogetherInStripOrderUnderOneGroup) {
  counterStep();
  prepared.togglePreparedCounterCard("h2", std::nullopt);
  prepared.togglePreparedCounterCard("h1", std::nullopt);
  // A card without a counter value is never prepared.
  prepared.togglePreparedCounterCard("h4", std::nullopt);
  // Strip order is the order of the taps, not of the hand: h2 was tapped first and stays first,
  // both here and in the submissions below.
  EXPECT_EQ(prepared.selection().cardIds, (Ids{"h2", "h1"}));
  EXPECT_EQ(prepared.selection().mode, Mode::counter);
  const auto cards = prepared.preparedHandCards(*controller->viewModel());
  // Both cards are copies of TW01-010 and count 1000 each, so the total is 2000.
  EXPECT_EQ(prepared.preparedCounterTotal(cards), 2000);
  EXPECT_EQ(prepared.hiddenPrimaryHandCardIds(), (std::set<std::string>{"h1", "h2"}));

  prepared.submitPreparedHandSelection();
  ASSERT_EQ(session.submitted.size(), 2u);
  EXPECT_EQ(session.submitted[0].type, GameActionType::activateCounter);
  EXPECT_EQ(session.submitted[0].cardInstanceId, "h2");
  EXPECT_EQ(session.submitted[1].cardInstanceId, "h1");
  // One submit makes one group, so both action ids map to number 0. The number belongs to the
  // submission and not to the card.
  EXPECT_EQ(prepared.counterGroupByActionId(),
            (std::map<std::string, std::string>{{"client-action-1", "prepared-counter-0"},
                                                {"client-action-2", "prepared-counter-0"}}));
  // The strip empties as soon as the actions are sent, while the trash motion still gets the cards
  // in strip order.
  EXPECT_TRUE(prepared.selection().isEmpty());
  EXPECT_EQ(host.events.back(), "trashIntents:h2,h1");
  // Shown again once no action is pending.
  session.pending.clear();
  sync();
  EXPECT_TRUE(prepared.hiddenPrimaryHandCardIds().empty());
}

TEST_F(PreparedHandTest, TheCounterGroupMapKeepsTheNewestEntriesOnly) {
  counterStep();
  // Each round sends one card, so action N belongs to group N - 1 and action 97 to
  // prepared-counter-96. The first entry is dropped only if the cap is below 97; with a higher cap
  // this loop needs more rounds.
  for (int i = 0; i < 97; ++i) {
    prepared.togglePreparedCounterCard("h1", std::nullopt);
    prepared.submitPreparedHandSelection();
    settle();
  }
  const auto groups = prepared.counterGroupByActionId();
  EXPECT_EQ(groups.size(), GameScenePreparedHand::maxCounterGroups);
  EXPECT_FALSE(groups.contains("client-action-1"));
  EXPECT_EQ(groups.at("client-action-97"), "prepared-counter-96");
}

TEST_F(PreparedHandTest, WhenTheCounterStepEndsTheCardsGoToTheRightEndOfTheHand) {
  host.handOrder = {"h1", "h2", "h3", "h4"};
  counterStep();
  prepared.togglePreparedCounterCard("h2", std::nullopt);
  prepared.togglePreparedCounterCard("h1", std::nullopt);
  // Combat disappears without anything being submitted, and the raised sequence marks the snapshot
  // as a later one.
  session.currentSnapshot->view.combat.reset();
  session.currentSnapshot->serverActionSequence += 1;
  session.changed();
  sync();
  EXPECT_TRUE(prepared.selection().isEmpty());
  EXPECT_EQ(prepared.selection().mode, std::nullopt);
  // h3 and h4 keep their places and the strip follows in its own order: h2 was prepared before h1,
  // so it also lands before it.
  EXPECT_EQ(host.handOrder, (Ids{"h3", "h4", "h2", "h1"}));
}

TEST_F(PreparedHandTest, ReleasingOneCounterCardArmsTheChainForItsStripNeighbourOnly) {
  counterStep();
  for (const auto* id : {"h1", "h2", "h3"}) prepared.togglePreparedCounterCard(id, std::nullopt);
  // The strip is h1, h2, h3 at this point, so the card after the released one is h3, and that is
  // the one the chain expects next.
  prepared.releasePreparedHandCard("h2", SceneRect::fromLTWH(10, 10, 40, 60));
  ASSERT_TRUE(prepared.state().pendingCounterEmptyLaneClick);
  EXPECT_EQ(prepared.state().pendingCounterEmptyLaneClick->neighborCardId, "h3");
  // The frame time of 1,000,000 plus 230,000 microseconds: the chain stays armed for 230 ms.
  EXPECT_EQ(prepared.state().pendingCounterEmptyLaneClick->deadline, 1'230'000);
  EXPECT_EQ(host.events.back(), "laneOrigin:h2");
  prepared.releasePreparedHandCardsToHand({"h1", "h3"});
  // Sending the remaining cards back disarms the chain, since there is no neighbour left in the
  // strip to release.
  EXPECT_FALSE(prepared.state().pendingCounterEmptyLaneClick);
  EXPECT_TRUE(prepared.selection().isEmpty());
}

TEST_F(PreparedHandTest, ARevealedHandCostStaysInTheLaneAndASecondTapDeselectsInPlace) {
  host.handOrder = {"h1", "h2", "h3", "h4"};
  engine::AbilityDefinition ability;
  ability.costs = {engine::CostDefinition{.action = engine::CostAction::reveal,
                                          .subject = engine::CostSubject::handCard}};
  // A max of 3 keeps the choice open after two taps. With a max of 2 the second tap would fill it
  // and could answer it before the deselect is tried.
  auto choice = handChoice(engine::PendingEffectChoiceIntent::costPayment, 3);
  openChoice(choice, ability);
  const auto mode = prepared.modeForPendingChoice(&currentChoice());
  ASSERT_EQ(mode, Mode::handRevealCost);
  prepared.togglePreparedPendingHandCard(currentChoice(), *mode, "h1", std::nullopt);
  prepared.togglePreparedPendingHandCard(currentChoice(), *mode, "h3", std::nullopt);
  EXPECT_EQ(prepared.selection().cardIds, (Ids{"h1", "h3"}));
  EXPECT_TRUE(prepared.hiddenPrimaryHandCardIds().empty());
  prepared.togglePreparedPendingHandCard(currentChoice(), *mode, "h1", std::nullopt);
  EXPECT_EQ(prepared.selection().cardIds, Ids{"h3"});
  // Taking h1 out again leaves the hand order alone. The card never left the lane, so there is no
  // place to return it to, unlike a counter card.
  EXPECT_EQ(host.handOrder, (Ids{"h1", "h2", "h3", "h4"}));
  prepared.submitPreparedHandSelection();
  ASSERT_EQ(session.submitted.size(), 1u);
  // Even after the answer is sent no card is hidden and no motion is recorded, because a revealed
  // card stays in the hand.
  EXPECT_TRUE(prepared.hiddenPrimaryHandCardIds().empty());
  EXPECT_TRUE(host.events.empty());

  // Without a reveal cost the same choice trashes: the cards leave the lane.
  openChoice(choice);
  // The choice and its costPayment intent are unchanged; only the ability without a reveal cost
  // turns the mode from handRevealCost to handCost.
  EXPECT_EQ(prepared.modeForPendingChoice(&currentChoice()), Mode::handCost);
}

TEST_F(PreparedHandTest, EachPendingHandKindHasItsMode) {
  using Intent = engine::PendingEffectChoiceIntent;
  const std::vector<std::pair<Intent, std::optional<Mode>>> cases{{Intent::handTrashEffect, Mode::handTrash},
                                                                  {Intent::handRevealEffect, Mode::handRevealEffect},
                                                                  {Intent::handPlacementEffect, Mode::handPlacement},
                                                                  {Intent::generic, std::nullopt}};
  // These choices are never opened: for these intents the mode follows from the choice passed in.
  // A generic intent has no mode, and neither does a null choice.
  for (const auto& [intent, mode] : cases) {
    const auto choice = handChoice(intent);
    EXPECT_EQ(prepared.modeForPendingChoice(&choice), mode) << engine::enumName(intent);
  }
  EXPECT_EQ(prepared.modeForPendingChoice(nullptr), std::nullopt);
}

TEST_F(PreparedHandTest, AChoiceWithDeckPlacementWaitsForThePlacement) {
  // One card completes this choice, so only the placement options hold the answer back after the
  // tap.
  auto choice = handChoice(engine::PendingEffectChoiceIntent::handPlacementEffect, 1);
  choice.deckPlacementOptions = {"top", "bottom"};
  openChoice(choice);
  prepared.togglePreparedPendingHandCard(currentChoice(), Mode::handPlacement, "h2", std::nullopt);
  EXPECT_TRUE(session.submitted.empty());
  EXPECT_EQ(prepared.selection().cardIds, Ids{"h2"});
  // A placement that is not among the offered options sends nothing, and the strip stays usable
  // for the valid one that follows.
  prepared.submitPreparedHandPlacement("middle");
  EXPECT_TRUE(session.submitted.empty());
  prepared.submitPreparedHandPlacement("bottom");
  ASSERT_EQ(session.submitted.size(), 1u);
  const std::string* placement = last().selectedTargets.find("deckPlacement");
  ASSERT_NE(placement, nullptr);
  EXPECT_EQ(*placement, "bottom");

  // The same complete choice without placement options answers by itself.
  choice.deckPlacementOptions = {};
  // A new effect id makes this another pending effect rather than the p1 that was just answered.
  choice.pendingEffectId = "p2";
  openChoice(choice);
  prepared.togglePreparedPendingHandCard(currentChoice(), Mode::handPlacement, "h1", std::nullopt);
  EXPECT_EQ(session.submitted.size(), 2u);
}

TEST_F(PreparedHandTest, AnEmptyStripFinishesAVariableDonMinusCost) {
  auto choice = test::sceneChoice("p1", PendingEffectChoiceZone::donMinus, "don");
  // Nothing is toggled before the submit. For this progressive cost an empty strip means that the
  // player is done paying, so the answer holds only the finalize flag and no card targets.
  choice.progressive = true;
  choice.maxSelections = 3;
  choice.targets = {sceneTarget("me:don:1")};
  openChoice(choice);
  prepared.submitPreparedHandSelection();
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(last().selectedTargets, (Targets{{"__finalizeVariableDonMinus", "true"}}));
}

TEST_F(PreparedHandTest, AnAnswerTheChoiceRefusesKeepsTheStrip) {
  auto choice = handChoice(engine::PendingEffectChoiceIntent::handTrashEffect);
  // One card is below the minimum of two, and also below the maximum of two, so the tap itself
  // does not try to answer.
  choice.minSelections = 2;
  openChoice(choice);
  prepared.togglePreparedPendingHandCard(currentChoice(), Mode::handTrash, "h1", std::nullopt);
  prepared.submitPreparedHandSelection();
  EXPECT_TRUE(session.submitted.empty());
  // The refused answer keeps h1 prepared, so the player can add the second card instead of
  // starting again.
  EXPECT_EQ(prepared.selection().cardIds, Ids{"h1"});
  EXPECT_EQ(error(), "Choose targets compatible with this effect.");
}

TEST_F(PreparedHandTest, ASubmissionTheSessionRefusesLeavesNothingToFlyOrHide) {
  counterStep();
  prepared.togglePreparedCounterCard("h1", std::nullopt);
  session.refusal = "A rewind is pending.";
  prepared.submitPreparedHandSelection();
  EXPECT_TRUE(session.submitted.empty());
  // The motion is recorded before the session is asked, so a refusal has to take it back:
  // dropTrash names the same card as trashIntents. Without it a card still in the hand would be
  // left with a trash motion.
  EXPECT_EQ(host.events, (Ids{"dragOrigin:h1", "trashIntents:h1", "dropTrash:h1"}));
  EXPECT_TRUE(prepared.hiddenPrimaryHandCardIds().empty());
  EXPECT_TRUE(prepared.counterGroupByActionId().empty());

  session.refusal.reset();
  auto choice = handChoice(engine::PendingEffectChoiceIntent::handTrashEffect, 1);
  openChoice(choice);
  // The refusal is set again only after the choice is open. With a max of 1 the tap below submits
  // by itself, so this covers the refusal on the automatic path too.
  session.refusal = "Not connected.";
  host.events.clear();
  prepared.togglePreparedPendingHandCard(currentChoice(), Mode::handTrash, "h2", std::nullopt);
  EXPECT_EQ(host.events, (Ids{"dragOrigin:h2", "trashIntents:h2", "dropTrash:h2"}));
  EXPECT_TRUE(prepared.hiddenPrimaryHandCardIds().empty());
}

TEST_F(PreparedHandTest, TheStripOrderChangesOnlyAmongPreparedCards) {
  counterStep();
  for (const auto* id : {"h1", "h2", "h3"}) prepared.togglePreparedCounterCard(id, std::nullopt);
  const int before = host.rebuilds;
  prepared.changePreparedHandOrder({"x", "h3", "h1"});
  // The unknown x is ignored, h3 and h1 take the requested order, and h2, which the request leaves
  // out, is kept at the end.
  EXPECT_EQ(prepared.selection().cardIds, (Ids{"h3", "h1", "h2"}));
  prepared.changePreparedHandOrder({"h3", "h1", "h2"});
  // The second call asks for the order already in place, so only the first one may rebuild.
  EXPECT_EQ(host.rebuilds, before + 1);
}

TEST_F(PreparedHandTest, TheHandOrderResetsOncePerOwnMulligan) {
  host.handOrder = {"h3", "h1", "h2", "h4"};
  // A copy of the view model, so the acknowledged action can be changed without going through the
  // session.
  auto model = *controller->viewModel();
  model.acknowledgedActionId = "a1";
  model.acknowledgedActionType = GameActionType::takeMulligan;
  model.acknowledgedActionPlayerId = "them";
  prepared.resetHandOrderForCanonicalMulligan(model);
  EXPECT_EQ(host.handOrder, (Ids{"h3", "h1", "h2", "h4"}));
  model.acknowledgedActionPlayerId = "me";
  prepared.resetHandOrderForCanonicalMulligan(model);
  // The viewer's own mulligan replaces the local order with that of the snapshot's hand.
  EXPECT_EQ(host.handOrder, (Ids{"h1", "h2", "h3", "h4"}));
  host.handOrder = {"h4", "h3", "h2", "h1"};
  prepared.resetHandOrderForCanonicalMulligan(model);
  // The action id a1 was handled already, so an order the player makes afterwards survives further
  // calls with the same model.
  EXPECT_EQ(host.handOrder, (Ids{"h4", "h3", "h2", "h1"}));
  EXPECT_EQ(host.events, Ids{"mulliganReset:h1,h2,h3,h4"});
}

}  // namespace game_scene_screen_prepared_hand_test
}  // namespace zelk::online::game_scene
