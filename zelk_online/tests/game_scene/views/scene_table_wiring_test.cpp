/*
 * Checks two things about the battle table: how the table's inputs and the motion mask are divided
 * between the two boards and hands, and which handler a tap ends up calling. The tests take inputs
 * from the fixture and resolve a SceneTableBuildState from them, the mask and the own targeting.
 * They then build one side's inputs from that state, with false for the own side and true for the
 * opponent's, or pass it to a SceneTableRouting whose handlers write calls down as text. A choice
 * or session change has to be in place before the inputs are taken, and the state is resolved anew
 * when inputs or mask change.
 */
#include "game_scene/views/scene_table_wiring.h"

#include <gtest/gtest.h>

#include "game_scene/views/scene_table_children.h"
#include "support/scene_table_fixture.h"

namespace zelk::online::game_scene::views {
namespace scene_table_wiring_test {

using engine::PendingEffectChoiceZone;
using Ids = SceneTableIds;

// Records every call the table's routing makes, by name and arguments.
struct RecordingHandlers {
  // The lambdas capture this, so the recorder must stay where it was built while its handlers are
  // in use; a copy would go on writing into the first object's list. That is why route() keeps it
  // as a local and hands out just the list.
  RecordingHandlers() {
    handlers.onSelectTrainingLife = [this](const std::string& player, std::int64_t index) {
      record("trainingLife " + player + " " + std::to_string(index));
    };
    handlers.onSelectTrainingDeckPile = [this](const std::string& player) { record("trainingDeck " + player); };
    handlers.onSelectTrainingDonDeckPile = [this](const std::string& player) { record("trainingDonDeck " + player); };
    // The bool is left out of the text, here and in the two opponent handlers below, so
    // expectations compare the handler and the card id.
    handlers.onOwnBoardCardTap = [this](const std::string& id, bool) { record("ownTap " + id); };
    handlers.onOpponentBoardCardTap = [this](const std::string& id, bool) { record("opponentTap " + id); };
    handlers.onOpponentBoardCardSecondaryTap = [this](const std::string& id, bool) { record("opponentSecondary " + id); };
    handlers.onOpenDiscardViewer = [this](bool opponent) { record(opponent ? "trash opponent" : "trash own"); };
    handlers.onHandCardTap = [this](const std::string& id, const std::optional<SceneRect>&) { record("hand " + id); };
    handlers.onHandCardSecondaryTap = [this](const std::string& id) { record("handSecondary " + id); };
    // The text tells whether a rect came along, not its numbers: "release h2 rect" with one,
    // "release h2" without.
    handlers.onReleasePreparedHandCard = [this](const std::string& id, const std::optional<SceneRect>& rect) {
      record("release " + id + (rect ? " rect" : ""));
    };
    handlers.onChangePreparedHandOrder = [this](const Ids& ids) { record("reorder " + std::to_string(ids.size())); };
    handlers.onCancelAttackTargetChoice = [this] { record("cancelAttack"); };
    handlers.onClearLikeEmptyClick = [this] { record("clear"); };
    // The hint is reduced to its type's name, so a blocker hint for c1 reads "submit
    // activateBlocker".
    handlers.submitHintWithSceneContext = [this](const engine::GameActionHint& hint) {
      record("submit " + std::string(engine::enumName(hint.type)));
    };
    handlers.selectLifeCard = [this](const std::string& id) { record("life " + id); };
    handlers.selectDeckTopCard = [this](const std::string& id) { record("deckTop " + id); };
    // The flag separates the plain tap from the secondary one, which asks for the maximum and is
    // written as "donDeck max".
    handlers.resolvePendingDonDeck = [this](bool maximum) { record(maximum ? "donDeck max" : "donDeck"); };
    handlers.resolvePendingDonAttachTarget = [this](const Ids&, const std::string& id, bool) { record("attach " + id); };
    // This answers a question and records nothing, so the list holds actions alone. With the
    // default blockerCard, c1 gets a hint and c2 gets none, which lets one test reach both
    // outcomes of a secondary tap.
    handlers.blockerHintFor = [this](const std::string& id) -> std::optional<engine::GameActionHint> {
      if (id != blockerCard) return std::nullopt;
      return test::sceneHint(engine::GameActionType::activateBlocker, id);
    };
    // No card has an ability hint here, so a submitted hint can come from the blocker lookup
    // alone.
    handlers.abilityHintFor = [](const std::string&) -> std::optional<engine::GameActionHint> { return std::nullopt; };
  }
  void record(std::string call) { calls.push_back(std::move(call)); }

  SceneTableHandlers handlers;
  std::vector<std::string> calls;
  std::string blockerCard = "c1";
};

class SceneTableWiringTest : public test::SceneTableTest {
 protected:
  // Builds and routes one call against the current inputs.
  std::vector<std::string> route(const SceneTableInputs& in, const std::function<void(const SceneTableRouting&)>& act,
                                 const SceneTableMotionMask& mask = {}) {
    // A new recorder for each call means the list starts empty and expectations can compare it
    // whole. It is declared before the routing that uses its handlers, so it also outlives it.
    RecordingHandlers recording;
    // The same mask goes to the state and to the routing; with different ones, the two would
    // disagree on which cards are hidden.
    const auto state = SceneTableBuildState::resolve(in, {1600, 900}, mask, SceneTableOwnTargeting(in, {}));
    const SceneTableRouting routing(in, state, mask, recording.handlers);
    act(routing);
    return recording.calls;
  }
};

// The open choice allows DON!! on both sides, yet with the training tools on it offers nothing:
// the own board takes the replacement candidates and the opponent's board stays empty. Turning the
// tools off brings the choice's targets back.
TEST_F(SceneTableWiringTest, TrainingToolsOfferOnlyTheActingSidesReplacementCandidates) {
  auto choice = choiceIn(PendingEffectChoiceZone::fieldOrDon, {"o1"}, "them");
  // One id for each side, so the last two checks can show the list being split by owner.
  choice.validDonIds = {"me:don:1", "them:don:1"};
  open(choice);
  auto in = inputs();
  in.trainingToolsActive = true;
  in.trainingReplacementCandidateIds = {"c1", "c2"};
  const auto state = SceneTableBuildState::resolve(in, {1600, 900}, {}, SceneTableOwnTargeting(in, {}));
  const auto own = sceneTableBoardInputs(in, state, {}, false);
  const auto other = sceneTableBoardInputs(in, state, {}, true);
  EXPECT_EQ(own.targetableCardIds, (Ids{"c1", "c2"}));
  EXPECT_TRUE(other.targetableCardIds.empty());
  EXPECT_TRUE(own.targetableDonIds.empty());
  EXPECT_TRUE(other.targetableDonIds.empty());
  EXPECT_TRUE(own.donStateChoiceIds.empty());

  // The flag changed, so the state is resolved again; the earlier one was worked out with the
  // tools on.
  in.trainingToolsActive = false;
  const auto playing = SceneTableBuildState::resolve(in, {1600, 900}, {}, SceneTableOwnTargeting(in, {}));
  EXPECT_EQ(sceneTableBoardInputs(in, playing, {}, false).targetableDonIds, (Ids{"me:don:1"}));
  EXPECT_EQ(sceneTableBoardInputs(in, playing, {}, true).targetableDonIds, (Ids{"them:don:1"}));
}

// The DON!! presentation of the mask goes to the board of the side it belongs to.
TEST_F(SceneTableWiringTest, EachBoardTakesOnlyItsOwnSidesDonMovesTurnsAndReflows) {
  const auto in = inputs();
  SceneTableMotionMask mask;
  mask.boardDonMoves = {{.playerId = "me", .key = "m"}, {.playerId = "them", .key = "t"}};
  // The poses are listed with the opponent's first, unlike the moves above. The own board must
  // therefore pick entry 1 and the other board entry 0, which shows that playerId decides and not
  // the position in the list.
  mask.donPoses = {{.playerId = "them", .donId = "them:don:1", .value = 0.5, .rested = true},
                   {.playerId = "me", .donId = "me:don:1", .value = 0.25}};
  // Just one side has a cost lane rect, so the opponent's board must end up with an empty list.
  mask.costLaneRects = {{.playerId = "me", .donId = "me:don:2", .rect = SceneRect::fromLTWH(1, 2, 3, 4)}};
  const auto state = SceneTableBuildState::resolve(in, {1600, 900}, mask, SceneTableOwnTargeting(in, {}));
  const auto own = sceneTableBoardInputs(in, state, mask, false);
  const auto other = sceneTableBoardInputs(in, state, mask, true);
  EXPECT_EQ(own.donMoves, (std::vector<SceneTableBoardDonMove>{mask.boardDonMoves[0]}));
  EXPECT_EQ(other.donMoves, (std::vector<SceneTableBoardDonMove>{mask.boardDonMoves[1]}));
  EXPECT_EQ(own.donPoses, (std::vector<SceneTableDonPose>{mask.donPoses[1]}));
  EXPECT_EQ(other.donPoses, (std::vector<SceneTableDonPose>{mask.donPoses[0]}));
  EXPECT_EQ(own.costLaneRects, mask.costLaneRects);
  EXPECT_TRUE(other.costLaneRects.empty());
}

// A card the motion layer hides outside a board (a hand card in flight) leaves that board's
// input as it was, so the board keeps its rows; a card the board draws is hidden there.
TEST_F(SceneTableWiringTest, EachBoardIsHiddenOnlyTheCardsItDraws) {
  const auto in = inputs();
  // The baseline: the same inputs with nothing hidden, compared with the masked boards at the end.
  const auto still = SceneTableBuildState::resolve(in, {1600, 900}, {}, SceneTableOwnTargeting(in, {}));
  SceneTableMotionMask mask;
  // Two hand cards, one card on the own board and one on the opponent's. Each board keeps the
  // single id it draws, and the hand cards reach neither.
  mask.hiddenCardIds = {"me-h0", "me-h1", "c2", "o1"};
  const auto state = SceneTableBuildState::resolve(in, {1600, 900}, mask, SceneTableOwnTargeting(in, {}));
  const auto own = sceneTablePlaymatBoardInput(in, state, mask, false, "");
  const auto other = sceneTablePlaymatBoardInput(in, state, mask, true, "");
  EXPECT_EQ(own.hiddenCardIds, (std::set<std::string>{"c2"}));
  EXPECT_EQ(other.hiddenCardIds, (std::set<std::string>{"o1"}));

  // With hand cards alone in the mask, both board inputs must equal the baseline as whole values,
  // not just in their hidden ids. A difference in some other field would also count as a change to
  // the board.
  mask.hiddenCardIds = {"me-h0", "me-h1"};
  const auto flying = SceneTableBuildState::resolve(in, {1600, 900}, mask, SceneTableOwnTargeting(in, {}));
  for (const bool opponent : {false, true}) {
    EXPECT_TRUE(sceneTablePlaymatBoardInput(in, flying, mask, opponent, "") ==
                sceneTablePlaymatBoardInput(in, still, {}, opponent, ""))
        << (opponent ? "opponent's board" : "own board");
  }
}

// A deck's correction goes to its own board and held hand slots to their own hand, the
// opening deal's slot staying open while its card still waits.
TEST_F(SceneTableWiringTest, DeckCorrectionsAndHeldHandSlotsReachOnlyTheirOwnSide) {
  const auto in = inputs();
  SceneTableMotionMask mask;
  // The offsets differ in sign and size, so swapping the sides or adding the two together would
  // show.
  mask.deckCountOffsets = {{.playerId = "me", .offset = 2}, {.playerId = "them", .offset = -1}};
  const SceneHandArrivalReservation mine{
      .playerId = "me", .slotKey = "hand:me:3", .active = true, .cardId = "me:h9", .holdsSlotWhilePending = false};
  const SceneHandArrivalReservation theirs{.playerId = "them", .slotKey = "hand:them:0", .holdsSlotWhilePending = true};
  // The opponent's reservation comes first, so a hand that simply took the first entry would get
  // the wrong one.
  mask.handArrivalReservations = {theirs, mine};
  const auto state = SceneTableBuildState::resolve(in, {1600, 900}, mask, SceneTableOwnTargeting(in, {}));
  EXPECT_EQ(sceneTablePlaymatBoardInput(in, state, mask, false, "").deckCountOffset, 2);
  EXPECT_EQ(sceneTablePlaymatBoardInput(in, state, mask, true, "").deckCountOffset, -1);
  EXPECT_EQ(sceneTablePlayerHandStripInput(in, state, mask).arrivalReservations,
            (std::vector<SceneHandArrivalReservation>{mine}));
  EXPECT_EQ(sceneTableOpponentHandStripInput(in, state, mask).arrivalReservations,
            (std::vector<SceneHandArrivalReservation>{theirs}));
}

TEST_F(SceneTableWiringTest, AChoiceWaitingForMotionOffersNoTargetsOrDonSelections) {
  auto choice = choiceIn(PendingEffectChoiceZone::revealed, {"r1"});
  choice.deckPlacementOptions = {"top"};
  // The choice is opened before inputs() is called, so that the inputs carry it.
  open(choice);
  auto in = inputs();
  SceneTableMotionMask mask;
  // Blocking the choice's source card is what holds the choice back. The mask hides no card, so
  // the empty lists below come from the block alone.
  mask.blockedPendingSourceIds = {"me-leader"};
  const auto state = SceneTableBuildState::resolve(in, {1600, 900}, mask, SceneTableOwnTargeting(in, {}));
  // Stops the test here if the block did not take effect, since the empty lists below would then
  // prove nothing about waiting for motion.
  ASSERT_TRUE(state.choiceBlockedByMotion);
  for (const bool opponent : {false, true}) {
    const auto board = sceneTableBoardInputs(in, state, mask, opponent);
    EXPECT_TRUE(board.targetableCardIds.empty());
    EXPECT_TRUE(board.targetableDonIds.empty());
    EXPECT_TRUE(board.pendingSelectedDonIds.empty());
    EXPECT_TRUE(board.lifeTargetIds.empty());
    EXPECT_FALSE(board.lifeChoicePending);
    EXPECT_FALSE(board.trashTargetable);
  }
  // The hand is held back too; otherwise a hand card could be offered while the boards offer
  // nothing.
  EXPECT_TRUE(sceneTableHandStripInputs(in, state, mask).targetableIds.empty());
}

// An id with the training prefix is routed by the number after it, and the side supplies the
// player: false with "__training-life:2" becomes player me, index 2. The whole rest must be a
// number, so "1x" is dropped and not read as 1, and a missing number is dropped as well. An id
// without the prefix goes to selectLifeCard unchanged.
TEST_F(SceneTableWiringTest, LifeTapsRouteTrainingPseudoIdsAndIgnoreOtherText) {
  const auto in = inputs();
  const struct {
    bool opponent;
    std::string id;
    std::vector<std::string> calls;
  } cases[] = {
      {false, "__training-life:2", {"trainingLife me 2"}},
      {true, "__training-life:0", {"trainingLife them 0"}},
      {false, "__training-life:x", {}},
      {false, "__training-life:", {}},
      {false, "__training-life:1x", {}},
      {false, "life-card-7", {"life life-card-7"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(route(in, [&](const auto& r) { r.lifeTap(c.opponent, c.id); }), c.calls) << c.id;
  }
}

// For the deck the id decides: the pseudo id goes to training for either side, while a real card
// id goes to the controller. The DON!! deck's tap carries no id, so there the training flag
// decides.
TEST_F(SceneTableWiringTest, PilesRouteToTrainingOrToTheController) {
  auto in = inputs();
  EXPECT_EQ(route(in, [](const auto& r) { r.deckTap(false, "__training-deck"); }), (std::vector<std::string>{"trainingDeck me"}));
  EXPECT_EQ(route(in, [](const auto& r) { r.deckTap(true, "__training-deck"); }), (std::vector<std::string>{"trainingDeck them"}));
  EXPECT_EQ(route(in, [](const auto& r) { r.deckTap(false, "d1"); }), (std::vector<std::string>{"deckTop d1"}));
  // A real card on top of the opponent's deck is not selectable, so the tap ends without a call.
  EXPECT_TRUE(route(in, [](const auto& r) { r.deckTap(true, "d1"); }).empty());
  EXPECT_EQ(route(in, [](const auto& r) { r.donDeckTap(false); }), (std::vector<std::string>{"donDeck"}));
  EXPECT_EQ(route(in, [](const auto& r) { r.donDeckSecondaryTap(false); }), (std::vector<std::string>{"donDeck max"}));
  EXPECT_EQ(route(in, [](const auto& r) { r.trashTap(true); }), (std::vector<std::string>{"trash opponent"}));
  // The same tap that gave "donDeck" above now goes to training.
  in.trainingToolsActive = true;
  EXPECT_EQ(route(in, [](const auto& r) { r.donDeckTap(false); }), (std::vector<std::string>{"trainingDonDeck me"}));
}

TEST_F(SceneTableWiringTest, MaskedHandAndPreparedCardsIgnoreTaps) {
  const auto in = inputs();
  SceneTableMotionMask mask;
  mask.hiddenCardIds = {"h1"};
  // Passes the mask along with every call, so h1 is hidden for the state and for the routing.
  const auto run = [&](const std::function<void(const SceneTableRouting&)>& act) { return route(in, act, mask); };
  EXPECT_TRUE(run([](const auto& r) { r.handCardTap("h1"); }).empty());
  EXPECT_TRUE(run([](const auto& r) { r.handCardSecondaryTap("h1"); }).empty());
  EXPECT_TRUE(run([](const auto& r) { r.preparedCardTap("h1"); }).empty());
  EXPECT_TRUE(run([](const auto& r) { r.preparedCardRelease("h1", {}); }).empty());
  // One hidden card drops the whole reorder. Taking h1 out and sending the rest would have
  // recorded "reorder 1".
  EXPECT_TRUE(run([](const auto& r) { r.preparedReorder({"h2", "h1"}); }).empty());
  EXPECT_EQ(run([](const auto& r) { r.handCardTap("h2"); }), (std::vector<std::string>{"hand h2"}));
  EXPECT_EQ(run([](const auto& r) { r.preparedCardRelease("h2", SceneRect::fromLTWH(0, 0, 5, 5)); }),
            (std::vector<std::string>{"release h2 rect"}));
  EXPECT_EQ(run([](const auto& r) { r.preparedReorder({"h2", "h3"}); }), (std::vector<std::string>{"reorder 2"}));
}

TEST_F(SceneTableWiringTest, OwnSecondaryTapPicksTheAttachTargetBeforeAnyHint) {
  // Without a choice the blocker hint is submitted after cancelling the attack choice.
  EXPECT_EQ(route(inputs(), [](const auto& r) { r.boardCardSecondaryTap(false, "c1", false); }),
            (std::vector<std::string>{"cancelAttack", "submit activateBlocker"}));
  // c2 has neither a blocker nor an ability hint, so the tap counts as a click on an empty place.
  EXPECT_EQ(route(inputs(), [](const auto& r) { r.boardCardSecondaryTap(false, "c2", false); }),
            (std::vector<std::string>{"clear"}));
  EXPECT_EQ(route(inputs(), [](const auto& r) { r.boardCardSecondaryTap(true, "o1", false); }),
            (std::vector<std::string>{"opponentSecondary o1"}));

  // c1 is a valid attach target and also the card with the blocker hint, so the two outcomes
  // compete for the same tap.
  auto attach = choiceIn(PendingEffectChoiceZone::donAttach, {"c1", "me-leader"});
  open(attach);
  // Makes sure the choice really puts the table in attach mode before the tap is judged.
  ASSERT_EQ(PendingChoiceUiModel::from(controller->viewModel()->pendingEffectChoice())->inputMode(),
            SceneInputMode::pendingDonAttach);
  // The attach call stands alone: no attack choice is cancelled and no hint is submitted.
  EXPECT_EQ(route(inputs(), [](const auto& r) { r.boardCardSecondaryTap(false, "c1", false); }),
            (std::vector<std::string>{"attach c1"}));

  // The attach choice is still open here, so this also shows that the training tools silence the
  // tap before the choice is looked at.
  auto training = inputs();
  training.trainingToolsActive = true;
  EXPECT_TRUE(route(training, [](const auto& r) { r.boardCardSecondaryTap(false, "c1", false); }).empty());
}

TEST_F(SceneTableWiringTest, TrainingLifeIdsNameEveryOwnCardAndOnlyKnownOpponentCards) {
  session.currentSnapshot = test::withSummaries(
      *session.currentSnapshot, [](auto& me) { me.lifeCount = 2; },
      [](auto& them) { them.lifeCount = 2; });
  session.localSelf = true;
  protocol::OnlineRoomView room;
  room.matchMode = protocol::OnlineMatchMode::training;
  session.currentRoom = room;
  // Announced once the snapshot, the local side and the room are all set, and before inputs() is
  // taken, so the view model is built from the complete training session.
  session.changed();
  auto in = inputs();
  in.trainingToolsActive = true;
  in.trainingTargetPlayerId = "me";
  // Index 1 returns below as the selected id "__training-life:1", and on the own board alone,
  // since me is the target player.
  in.trainingSelectionSourceIndices = {1};
  const auto state = SceneTableBuildState::resolve(in, {1600, 900}, {}, SceneTableOwnTargeting(in, {}));
  const auto own = sceneTableBoardInputs(in, state, {}, false);
  // An assertion and not an expectation, because front() on an empty list would be undefined.
  ASSERT_EQ(own.lifeTargetIds.size(), in.viewModel->self.life.size());
  EXPECT_EQ(own.lifeTargetIds.front(), "__training-life:0");
  EXPECT_EQ(own.selectedLifeIds, (Ids{"__training-life:1"}));
  EXPECT_EQ(own.targetableDeckIds, (Ids{"__training-deck"}));
  const auto other = sceneTableBoardInputs(in, state, {}, true);
  ASSERT_EQ(other.lifeTargetIds.size(), 2u);
  // The opponent's face-down Life is unknown here.
  EXPECT_EQ(other.lifeTargetIds.front(), "");
  // The list keeps an entry for every Life slot, so position i still means slot i. Just the slots
  // whose card is known carry a training id.
  for (std::size_t i = 0; i < other.lifeTargetIds.size(); ++i) {
    EXPECT_EQ(other.lifeTargetIds[i], in.viewModel->opponent.life[i].card ? "__training-life:" + std::to_string(i) : "");
  }
  EXPECT_TRUE(other.selectedLifeIds.empty());
}

}  // namespace scene_table_wiring_test
}  // namespace zelk::online::game_scene::views
