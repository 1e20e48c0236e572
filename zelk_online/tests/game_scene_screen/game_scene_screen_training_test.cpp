/*
 * Tests drive the training tools through a fake host and a fake match session, with no window. A
 * call on the tools reads the session's state, and a submitted action lands in session.submitted
 * while its id waits in session.pending. The test then plays the server: it edits the state,
 * accepts or rejects the id, lets the tools sync, and draws frames where a placement batch has to
 * settle. Nothing submits while an id is pending, so tests clear the pending list between two
 * actions. The later tests call the free functions for layout, rewind texts and motion state
 * directly, without the fixture.
 */
#include "game_scene/screen/game_scene_screen_training.h"

#include <gtest/gtest.h>

#include "game_scene/motion/motion_transaction.h"
#include "game_scene/views/scene_trash_viewer.h"
#include "localization/application_localization_controller.h"
#include "support/scene_training_fixture.h"
#include "support/wait.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_training_test {

using engine::TrainingOperation;
using Ids = std::vector<std::string>;
using Zone = engine::TrainingCardZone;
using Selection = detail::TrainingSelection;

using test::trainingCard;
using test::trainingCards;

// The host holds a pointer to the fixture's session, so a test that edits the session changes what
// the tools see on their next call. The tools are not told about such an edit; a test that expects
// a reaction calls one of the sync methods itself.
class TrainingToolsTest : public ::testing::Test {
 protected:
  // The members are already built when this body runs, so the tools exist before the host knows
  // its session. The session must be shaped and linked first, because toggling the tools on works
  // against that match.
  TrainingToolsTest() {
    test::shapeTrainingMatch(session);
    host.sessionRef = &session;
    tools.toggleTrainingTools();
  }

  // The player list is immutable, so the edit works on a copy of the vector and then replaces the
  // list. Index 0 is taken to be the own player, "me".
  void editMe(const std::function<void(engine::GamePlayer&)>& edit) {
    auto players = session.state.players.vector();
    edit(players[0]);
    session.state.players = engine::ImmutableList<engine::GamePlayer>(std::move(players));
  }
  // This replaces the whole Character area with f1 to f<count>. Going from 2 to 1 therefore
  // removes f2 and keeps f1, and a count of 0 empties the area.
  void setCharacters(int count) {
    editMe([&](auto& me) {
      std::vector<engine::BoardCard> board;
      for (int i = 1; i <= count; ++i) board.push_back(test::sceneBoardCard("f" + std::to_string(i), "CH"));
      me.characters = engine::ImmutableList<engine::BoardCard>(std::move(board));
    });
  }
  // The server accepts the last submitted batch and the field shows it.
  void acceptLast(int fieldAfter) {
    // At least one action must be pending, since back() needs an element. The field is changed
    // before the accept and the sync, so the tools see the acknowledgement and the new board
    // together. The board gets f cards, not the ids that were submitted; only their number matters
    // to the placement.
    const auto id = session.pending.back();
    setCharacters(fieldAfter);
    session.accept(id, ++sequence);
    tools.syncAfterControllerChange();
  }
  // Needs at least one submission, and the last one must carry training data. Call it again after
  // each press instead of keeping the reference, because it belongs to the entry that was last at
  // that moment.
  [[nodiscard]] const engine::TrainingActionData& lastData() const { return *session.submitted.back().trainingData; }
  [[nodiscard]] Ids dockIds() {
    Ids ids;
    for (const auto& entry : tools.trainingDockActions()) ids.push_back(entry.id);
    return ids;
  }
  // Finds the entry by id and runs its callback, where an empty callback means the entry is shown
  // but disabled. A fatal check in this helper ends only the helper, so the calling test runs on
  // after a failure.
  void press(const std::string& id) {
    for (const auto& entry : tools.trainingDockActions()) {
      if (entry.id == id) {
        ASSERT_TRUE(entry.onPressed) << id << " is disabled";
        entry.onPressed();
        return;
      }
    }
    FAIL() << "no entry " << id;
  }
  // A running placement replaces the dock's buttons by one status entry. The empty string
  // therefore means that the dock shows ordinary entries, several entries or none.
  [[nodiscard]] std::string status() {
    const auto entries = tools.trainingDockActions();
    return entries.size() == 1 && entries.front().isStatus ? entries.front().label : "";
  }
  void selectHand(const Ids& ids) { tools.setTrainingCardSelectionOrder(Zone::hand, ids); }

  // The order of these members matters: the tools keep a reference to the host, so the host is
  // declared first and destroyed after them.
  test::TrainingSession session;
  test::FakeTrainingHost host;
  GameSceneTrainingTools tools{host};
  std::int64_t sequence = 10;
};

// ---- selection and targets

TEST_F(TrainingToolsTest, TogglingACardTwiceLeavesNoSelectionAndAnotherZoneReplacesIt) {
  // Taps in one zone add up in tap order, so the ids read me-h1, me-h2.
  tools.selectTrainingCard(Zone::hand, std::string("me-h1"));
  tools.selectTrainingCard(Zone::hand, std::string("me-h2"));
  EXPECT_EQ(tools.selection()->instanceIds(), (Ids{"me-h1", "me-h2"}));
  tools.selectTrainingCard(Zone::trash, std::string("missing"));
  EXPECT_EQ(tools.selection()->zone, Zone::hand) << "a card that is not there is never selected";

  // A selection covers one zone at a time. The tap in the deck drops both hand cards instead of
  // adding a third card.
  tools.selectTrainingCard(Zone::deck, std::string("me-d3"));
  EXPECT_EQ(tools.selection()->zone, Zone::deck);
  EXPECT_EQ(tools.selection()->instanceIds(), Ids{"me-d3"});
  // Removing the last card leaves no selection at all, not one with an empty card list, which is
  // why the test asks has_value().
  tools.selectTrainingCard(Zone::deck, std::string("me-d3"));
  EXPECT_FALSE(tools.selection().has_value());
}

// Life cards are picked without an instance id, so the position is their only identity. Taps on 2
// and 0 give the keys for 2 and 0 in that order, and a second tap on 2 leaves the key for 0.
TEST_F(TrainingToolsTest, ALifeCardIsMatchedByPositionAndKeyedByIt) {
  tools.selectTrainingCard(Zone::life, std::nullopt, 2);
  tools.selectTrainingCard(Zone::life, std::nullopt, 0);
  EXPECT_EQ(tools.selection()->presentationKeys(), (Ids{"__training-life:2", "__training-life:0"}));
  // The selection remembers which way each card faces. The front entry is position 2, the first
  // one tapped, and it is the face-down card of the three.
  EXPECT_EQ(tools.selection()->cards.front().faceUp, false);
  tools.selectTrainingCard(Zone::life, std::nullopt, 2);
  EXPECT_EQ(tools.selection()->presentationKeys(), Ids{"__training-life:0"});
  tools.selectTrainingCard(Zone::life, std::nullopt, 3);
  EXPECT_EQ(tools.selection()->length(), 1u) << "position 3 lies past the Life area";
}

TEST_F(TrainingToolsTest, TheOtherPlayerIsTargetedOnlyWithoutPendingActionsAndHidesWhatItMayHide) {
  tools.selectTrainingCard(Zone::hand, std::string("me-h1"));
  // A pending action blocks the change of player completely: both the target and the own hand
  // selection stay as they were.
  session.pending = {"busy"};
  tools.selectTrainingLifeForPlayer("them", 0);
  EXPECT_EQ(tools.trainingTargetPlayerId(), "me");
  EXPECT_EQ(tools.selection()->instanceIds(), Ids{"me-h1"});

  session.pending.clear();
  // The target changes even though the tapped card cannot be selected, and the selection of the
  // former target goes with the change.
  tools.selectTrainingLifeForPlayer("them", 2);
  EXPECT_EQ(tools.trainingTargetPlayerId(), "them");
  EXPECT_FALSE(tools.selection()) << "the face-down Life card of the other player stays unselectable";
  tools.selectTrainingLifeForPlayer("them", 1);
  EXPECT_EQ(tools.selection()->presentationKeys(), Ids{"__training-life:1"});

  // Their hidden hand and their deck outside the viewer cannot be picked.
  tools.selectTrainingHandCardForPlayer("them", "them-h1");
  EXPECT_EQ(tools.selection()->zone, Zone::life);
  // This call names no player and works on the current target, which is "them" by now. The refused
  // pick leaves the Life selection standing.
  tools.selectTrainingCard(Zone::deck, std::string("them-d1"));
  EXPECT_EQ(tools.selection()->zone, Zone::life);
  session.hideOpponentHand = false;
  tools.selectTrainingHandCardForPlayer("them", "them-h1");
  EXPECT_EQ(tools.selection()->instanceIds(), Ids{"them-h1"});
}

TEST_F(TrainingToolsTest, ASelectionWhoseCardsLeftTheirZoneIsDroppedButAPileSurvives) {
  setCharacters(2);
  // The given order is kept and a repeated id counts once, so f2, f1, f2 becomes f2, f1.
  tools.setTrainingCardSelectionOrder(Zone::character, {"f2", "f1", "f2"});
  EXPECT_EQ(tools.selection()->instanceIds(), (Ids{"f2", "f1"}));
  // The sync reports whether it changed anything. Both cards are still on the field, so it returns
  // false.
  EXPECT_FALSE(tools.syncTrainingPresentation());
  // Only f2 leaves the field, yet the whole selection goes: one missing card is enough, and f1 is
  // not kept by itself.
  setCharacters(1);
  EXPECT_TRUE(tools.syncTrainingPresentation());
  EXPECT_FALSE(tools.selection());

  // A pile selection stands for the pile and not for certain cards, so it has no card to lose and
  // outlives an empty deck.
  tools.selectTrainingDeckPile();
  editMe([](auto& me) { me.deck = {}; });
  EXPECT_FALSE(tools.syncTrainingPresentation());
  EXPECT_TRUE(tools.selection()->wholePile);
}

TEST_F(TrainingToolsTest, LeavingTrainingHidesTheToolsAndClearsTheirState) {
  tools.selectTrainingDeckPile();
  // Opening the viewer first gives the sync three things to undo: the visible tools, the open
  // viewer and the selection.
  press("observe");
  session.currentRoom->matchMode = protocol::OnlineMatchMode::normal;
  EXPECT_TRUE(tools.syncTrainingPresentation());
  EXPECT_FALSE(tools.toolsVisible());
  EXPECT_FALSE(tools.deckViewerOpen());
  EXPECT_FALSE(tools.selection());
}

// ---- dock

TEST_F(TrainingToolsTest, TheDockOffersTheEntriesOfEachSelection) {
  setCharacters(1);
  // The stage card is rested on purpose, so its case below offers "set-active" where the Character
  // f1 offers "rest".
  editMe([](auto& me) {
    me.trash = engine::ImmutableList<engine::GameCard>({trainingCard("t1", "CH")});
    me.stage = engine::StageCard{.card = trainingCard("stage", "ST"), .rested = true};
  });
  struct Case {
    Zone zone;
    Ids ids;
    Ids entries;
  };
  // The order of the entries is checked too. "field" is offered for several me-h cards at once,
  // but for an me-s card only when it is selected alone. With DON!! an entry appears as soon as
  // one selected card can use it: cards 1 and 2 give both "rest" and "set-active", cards 2 and 3
  // only "rest", so card 1 is the rested one.
  const std::vector<Case> cases{
      {Zone::hand, {"me-h1", "me-h2"}, {"deck-bottom", "deck-top", "life-top", "field", "trash"}},
      {Zone::hand, {"me-s1"}, {"deck-bottom", "deck-top", "life-top", "field", "trash"}},
      {Zone::hand, {"me-s1", "me-s2"}, {"deck-bottom", "deck-top", "life-top", "trash"}},
      {Zone::hand, {"me-h1", "me-s1"}, {"deck-bottom", "deck-top", "life-top", "trash"}},
      {Zone::trash, {"t1"}, {"hand", "deck-top", "deck-bottom", "life-top", "field"}},
      {Zone::leader, {"me-leader"}, {"rest"}},
      {Zone::character, {"f1"}, {"rest", "hand", "deck-top", "deck-bottom", "life-top", "trash"}},
      {Zone::stage, {"stage"}, {"set-active", "hand", "deck-top", "deck-bottom", "life-top", "trash"}},
      {Zone::costAreaDon, {"me:don:1", "me:don:2"}, {"rest", "set-active", "don-deck"}},
      {Zone::costAreaDon, {"me:don:2", "me:don:3"}, {"rest", "don-deck"}},
  };
  for (const auto& c : cases) {
    // Each call replaces the former selection, so the cases do not affect one another even where
    // the zone stays the same.
    tools.setTrainingCardSelectionOrder(c.zone, c.ids);
    EXPECT_EQ(dockIds(), c.entries) << engine::enumName(c.zone) << " " << c.ids.front();
  }
  tools.selectTrainingDeckPile();
  EXPECT_EQ(dockIds(), (Ids{"draw", "observe", "shuffle"}));
  tools.selectTrainingDonDeckPileForPlayer("me");
  EXPECT_EQ(dockIds(), Ids{"add-don"});
  // The entry stays in the dock when the pile is empty and only loses its callback, so the test
  // looks at onPressed and not at the ids.
  editMe([](auto& me) { me.donDeck = {}; });
  EXPECT_FALSE(tools.trainingDockActions().front().onPressed) << "an empty DON!! deck adds nothing";
}

TEST_F(TrainingToolsTest, DockEntriesSubmitTheirTrainingActions) {
  // The cards are selected against their hand order to show that the action carries the selection
  // order.
  selectHand({"me-h2", "me-h1"});
  press("deck-bottom");
  EXPECT_EQ(session.submitted.back().type, engine::GameActionType::training);
  EXPECT_EQ(lastData().operation, TrainingOperation::moveCard);
  EXPECT_EQ(lastData().cardInstanceIds.vector(), (Ids{"me-h2", "me-h1"}));
  EXPECT_EQ(lastData().destinationZone, Zone::deck);
  // The index is an insertion point. The 30 cards sit at 0 to 29, so 30 puts the moved cards
  // behind the last one.
  EXPECT_EQ(lastData().destinationIndex, 30) << "the bottom of a 30-card deck";
  EXPECT_FALSE(tools.selection()) << "a move clears the selection";

  // Two face-up and one face-down Life card turn all three face up.
  session.pending.clear();
  // Life cards travel by position, so the action fills sourceIndices. One face-down card among the
  // three is enough to make the first entry "face-up".
  for (std::int64_t i : {0, 1, 2}) tools.selectTrainingCard(Zone::life, std::nullopt, i);
  EXPECT_EQ(dockIds().front(), "face-up");
  press("face-up");
  EXPECT_EQ(lastData().operation, TrainingOperation::toggleLifeFace);
  EXPECT_EQ(lastData().lifeFaceUp, true);
  EXPECT_EQ(lastData().sourceIndices.vector(), (std::vector<std::int64_t>{0, 1, 2}));
  // The session has not accepted the action yet. The selection takes over the new face at once, so
  // the next entry already offers the opposite turn.
  EXPECT_EQ(dockIds().front(), "face-down") << "the selection keeps its cards with the new face";

  // Nothing goes while an action is pending, and a refused action changes nothing.
  const auto sent = session.submitted.size();
  // The face action is still pending here, so the press must leave the number of submissions
  // unchanged.
  press("hand");
  EXPECT_EQ(session.submitted.size(), sent);
  session.pending.clear();
  // Now nothing is pending and the host itself refuses. A move clears the selection only when it
  // was submitted, so all three cards stay selected.
  host.refuse = true;
  press("hand");
  EXPECT_EQ(tools.selection()->length(), 3u);
}

TEST_F(TrainingToolsTest, HideHandIsOfferedOnlyOnlineWhileTheOwnHandIsShown) {
  // Two conditions must hold together. A shown hand is not enough offline, and being online is not
  // enough once the hand is hidden. Without a selection this is the only entry the dock can have
  // here.
  host.ownHandVisible = true;
  EXPECT_EQ(dockIds(), Ids{});
  host.online = true;
  EXPECT_EQ(dockIds(), Ids{"hide-hand"});
  EXPECT_EQ(tools.trainingDockActions().front().label, "Hide hand");
  host.ownHandVisible = false;
  EXPECT_EQ(dockIds(), Ids{});
}

TEST_F(TrainingToolsTest, ClosingTheDeckViewerSubmitsOneReorderOnlyWhenEdited) {
  tools.selectTrainingDeckPile();
  press("observe");
  ASSERT_TRUE(tools.deckViewerOpen());
  EXPECT_EQ(tools.deckViewerOrder().size(), 30u);
  tools.closeTrainingDeckViewer();
  EXPECT_FALSE(tools.deckViewerOpen());
  EXPECT_TRUE(session.submitted.empty());

  tools.openTrainingDeckViewer();
  auto order = tools.deckViewerOrder();
  // The order is edited in the viewer only; the session's deck stays as it was until an action is
  // accepted.
  std::reverse(order.begin(), order.end());
  tools.changeTrainingDeckOrder(order);
  tools.closeTrainingDeckViewer();
  // The second close comes while the first reorder is under way and must not send another one.
  tools.closeTrainingDeckViewer();
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(lastData().operation, TrainingOperation::reorderDeck);
  EXPECT_EQ(lastData().orderedCardInstanceIds.vector(), order);
  EXPECT_TRUE(tools.deckViewerClosing());

  // It closes once the state shows the order; a refused one reopens on the state's order.
  EXPECT_FALSE(tools.syncTrainingPresentation()) << "waits while the reorder is pending";
  // No pending action and an unchanged deck together mean that the reorder did not take effect.
  // The viewer returns with the session's order and the edit is forgotten, so the test has to set
  // the order again.
  session.pending.clear();
  EXPECT_TRUE(tools.syncTrainingPresentation());
  EXPECT_TRUE(tools.deckViewerOpen()) << "the deck still has the old order";
  EXPECT_FALSE(tools.deckOrderEdited());
  tools.changeTrainingDeckOrder(order);
  tools.closeTrainingDeckViewer();
  session.pending.clear();
  // The deck is rebuilt with the same ids in the edited order. That match is what lets the sync
  // end the closing state.
  editMe([&](auto& me) {
    std::vector<engine::GameCard> deck;
    for (const auto& id : order) deck.push_back(trainingCard(id, "CH"));
    me.deck = engine::ImmutableList<engine::GameCard>(std::move(deck));
  });
  EXPECT_TRUE(tools.syncTrainingPresentation());
  EXPECT_FALSE(tools.deckViewerOpen());
}

// ---- field placement

TEST_F(TrainingToolsTest, CharactersGoToTheFieldInBatchesThatFitThenWaitForAReplacement) {
  // The field has five slots. Two are taken, so the first batch holds 5 - 2 = 3 of the four cards
  // and starts at slot 2, the first free one. The status counts cards not yet settled, so it reads
  // 4 until the batch lands and 4 - 3 = 1 after it.
  setCharacters(2);
  editMe([](auto& me) { me.hand = engine::ImmutableList<engine::GameCard>(trainingCards("c", 4, "CH")); });
  selectHand({"c1", "c2", "c3", "c4"});
  press("field");
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(lastData().cardInstanceIds.vector(), (Ids{"c1", "c2", "c3"}));
  EXPECT_EQ(lastData().boardSlotIndex, 2);
  EXPECT_EQ(status(), "Placing Characters (4 remaining)");

  // The five f cards stand for the two old Characters and the three accepted ones.
  acceptLast(5);
  host.drawFrame();  // no flights were filed for the batch: it settles after the frame
  host.drawFrame();
  // The full field stops the automatic batches: c4 is not sent until the player names a slot for
  // it.
  EXPECT_EQ(session.submitted.size(), 1u);
  EXPECT_TRUE(tools.waitingForReplacement());
  EXPECT_EQ(status(), "Choose a Character to replace (1 remaining)");
  EXPECT_EQ(tools.replacementTargetIds().size(), 5u);
}

TEST_F(TrainingToolsTest, ABatchWaitsForItsFlightsAndATappedSlotReceivesTheSixth) {
  editMe([](auto& me) { me.hand = engine::ImmutableList<engine::GameCard>(trainingCards("c", 6, "CH")); });
  selectHand({"c1", "c2", "c3", "c4", "c5", "c6"});
  press("field");
  EXPECT_EQ(lastData().cardInstanceIds.size(), 5u);
  EXPECT_EQ(lastData().boardSlotIndex, 0);
  const auto batch = session.pending.back();
  // The id must be in the host's set before the accept. The sync would otherwise find no flights
  // for the batch and let it settle.
  host.runningMotion.insert(batch);
  acceptLast(5);
  host.drawFrame();
  EXPECT_EQ(status(), "Placing Characters (6 remaining)") << "flights still run";
  // The test leaves the id in runningMotion. The completion call is what ends the wait, and the
  // batch then settles on the next frame.
  tools.handleTrainingMotionTransactionCompleted(batch);
  host.drawFrame();
  EXPECT_EQ(status(), "Choose a Character to replace (1 remaining)");

  // A tapped slot submits just one card, with that slot as its target. The sixth card takes the
  // place of an old one, so the field still counts five after the accept. No card is left then,
  // and the placement ends with its selection.
  tools.submitTrainingFieldReplacement(3);
  EXPECT_EQ(lastData().cardInstanceIds.vector(), Ids{"c6"});
  EXPECT_EQ(lastData().boardSlotIndex, 3);
  acceptLast(5);
  host.drawFrame();
  host.drawFrame();
  EXPECT_FALSE(tools.fieldPlacement());
  EXPECT_FALSE(tools.selection());
}

TEST(TrainingToolsMotion, AnActionsFlightsRunWhileOneOfItsMotionsIsOpen) {
  using Life = motion::SceneMotionLifecycle;
  struct Case {
    const char* name;
    std::string registeredAction;
    std::vector<Life> motions;
    bool running;
  };
  // Reserved, pending and active motions count as open, completed and cancelled ones do not. One
  // open motion is enough: completed plus active gives true, completed twice gives false. The
  // question is put for "batch-1" each time, so the active flight of "batch-2" must not count.
  const std::vector<Case> cases{
      {"nothing filed", "", {}, false},
      {"filed without motions", "batch-1", {}, false},
      {"reserved", "batch-1", {Life::reserved}, true},
      {"waiting", "batch-1", {Life::pending}, true},
      {"in the air", "batch-1", {Life::completed, Life::active}, true},
      {"all landed", "batch-1", {Life::completed, Life::completed}, false},
      {"stopped", "batch-1", {Life::cancelled}, false},
      {"another action flies", "batch-2", {Life::active}, false},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    motion::SceneMotionTransactions transactions;
    if (!entry.registeredAction.empty()) {
      auto& transaction = transactions.registerDescriptor({.actionId = entry.registeredAction, .playerId = "me"});
      int piece = 0;
      for (const auto lifecycle : entry.motions) {
        // Each motion gets its own piece id, c1, c2 and so on, so that two lifecycles of one
        // transaction stay separate entries.
        transaction.lifecycles.set({.kindName = "card", .pieceId = "c" + std::to_string(++piece)}, lifecycle);
      }
    }
    EXPECT_EQ(trainingActionFlightsRunning(transactions, "batch-1"), entry.running);
  }
}

TEST_F(TrainingToolsTest, ARejectedBatchAbortsAndReselectsItsCardsInTheReopenedViewer) {
  tools.selectTrainingDeckPile();
  press("observe");
  tools.setTrainingCardSelectionOrder(Zone::deck, {"me-d1", "me-d2"});
  press("field");
  EXPECT_FALSE(tools.deckViewerOpen()) << "the viewer steps aside for the placement";
  // The id is copied, so it stays valid after the element is erased from the pending list. The
  // rejection is then set up in two steps: the id leaves the list, and the acknowledgement names
  // it as rejected.
  const auto batch = session.pending.back();
  std::erase(session.pending, batch);
  session.rejected = test::sceneAck(batch, engine::GameActionType::training, sequence);
  EXPECT_TRUE(tools.syncAfterControllerChange());
  EXPECT_FALSE(tools.fieldPlacement());
  // The rejection puts the player back where the placement began, with the same cards selected in
  // the same order and the viewer open again.
  EXPECT_EQ(tools.selection()->instanceIds(), (Ids{"me-d1", "me-d2"}));
  EXPECT_TRUE(tools.deckViewerOpen());
}

TEST_F(TrainingToolsTest, ARefusedBatchIsRetriedWhenThePendingActionsClear) {
  editMe([](auto& me) { me.hand = engine::ImmutableList<engine::GameCard>(trainingCards("c", 2, "CH")); });
  selectHand({"c1", "c2"});
  // A refusal by the host differs from a rejection by the server: nothing was submitted, so there
  // is no id to wait for. The placement stays alive with both cards remaining.
  host.refuse = true;
  press("field");
  EXPECT_TRUE(session.submitted.empty());
  EXPECT_EQ(status(), "Placing Characters (2 remaining)") << "free slots exist: no replacement is asked for";
  tools.submitTrainingFieldReplacement(0);
  EXPECT_TRUE(session.submitted.empty()) << "a tap never trashes a Character while slots are free";

  host.refuse = false;
  // The sync notices that nothing blocks the batch any more, and the frame after it sends the same
  // two cards again from slot 0.
  tools.syncAfterControllerChange();
  host.drawFrame();
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(lastData().cardInstanceIds.vector(), (Ids{"c1", "c2"}));
  EXPECT_EQ(lastData().boardSlotIndex, 0);
}

TEST_F(TrainingToolsTest, AnEmptyClickStopsAfterThePendingBatch) {
  editMe([](auto& me) { me.hand = engine::ImmutableList<engine::GameCard>(trainingCards("c", 7, "CH")); });
  selectHand({"c1", "c2", "c3", "c4", "c5", "c6", "c7"});
  press("field");
  // The first batch of five is already submitted and cannot be called back, so the placement shows
  // the stopping text until that batch lands. The two unsent cards, c6 and c7, then become the
  // selection again and no second batch follows.
  tools.cancelTrainingFieldPlacement();
  EXPECT_EQ(status(), trainingStoppingText);
  acceptLast(5);
  host.drawFrame();
  EXPECT_FALSE(tools.fieldPlacement());
  EXPECT_EQ(tools.selection()->instanceIds(), (Ids{"c6", "c7"}));
  EXPECT_EQ(session.submitted.size(), 1u);
}

// ---- drags

TEST_F(TrainingToolsTest, DropsFollowTheAreasUnderThePointer) {
  // The areas are laid out by hand in scene coordinates. The slots are 100 wide and start every
  // 117.6 from 112, so slot 0 covers 112 to 212 and slot 2 covers 347.2 to 447.2.
  SceneDropGeometry geometry;
  geometry.cardSize = {100, 139};
  geometry.ownBoardRect = SceneRect::fromLTWH(0, 0, 700, 495);
  geometry.handLaneRect = SceneRect::fromLTWH(0, 500, 700, 140);
  geometry.trashRect = SceneRect::fromLTWH(582, 336, 100, 139);
  geometry.characterAreaRect = SceneRect::fromLTWH(100, 20, 590, 140);
  for (int slot = 0; slot < 5; ++slot) {
    geometry.characterSlotRects.push_back(SceneRect::fromLTWH(112 + 117.6 * slot, 20, 100, 139));
  }
  host.geometry = geometry;
  // The drop is worked out from the selection passed in, not from the one the tools hold, so no
  // card needs to be selected first.
  const auto handCard = [](const std::string& id) {
    return Selection{{{.instanceId = id, .cardType = engine::CardType::character}}, Zone::hand};
  };
  EXPECT_EQ(tools.trainingDropFor(handCard("me-h1"), {600, 400})->zone, Zone::trash);
  EXPECT_FALSE(tools.trainingDropFor(handCard("me-h1"), {300, 560})) << "no drop into the zone it came from";
  setCharacters(4);
  // The pointer is over slot 0, but with four Characters the card goes to the first free slot,
  // index 4. Only on a full field does the slot under the pointer decide, as with x = 400 in slot
  // 2.
  EXPECT_EQ(tools.trainingDropFor(handCard("me-h1"), {150, 60})->boardSlotIndex, 4);
  setCharacters(5);
  EXPECT_EQ(tools.trainingDropFor(handCard("me-h1"), {400, 60})->boardSlotIndex, 2) << "replaces the slot under it";

  // The DON!! deck's drop zone grows by the larger of 8% of the card width and 4 px.
  const Selection dons{{{.instanceId = "me:don:1"}}, Zone::costAreaDon};
  // The board starts at the origin with this same size, so the zone's rectangle can be used as
  // scene coordinates without a shift. With cards 100 wide the margin is max(8, 4) = 8, so 7.9 to
  // the left still hits and 8.1 misses.
  const auto donDeck = ScenePlaymatLayout::resolve({700, 495}).zoneRect(ScenePlaymatZone::donDeck);
  EXPECT_EQ(tools.trainingDropFor(dons, {donDeck.left - 7.9, donDeck.top})->zone, Zone::donDeck);
  EXPECT_FALSE(tools.trainingDropFor(dons, {donDeck.left - 8.1, donDeck.top}));
}

TEST_F(TrainingToolsTest, ADraggedSelectedCardMovesAloneAndTheRestStaySelected) {
  SceneDropGeometry geometry;
  // Only the trash area is set, so a release at (600, 400) drops there and one at (10, 10) hits
  // nothing.
  geometry.trashRect = SceneRect::fromLTWH(582, 336, 100, 139);
  host.geometry = geometry;
  selectHand({"me-h1", "me-h2", "me-s1"});
  SceneHandCard dragged;
  dragged.instanceId = "me-h2";
  ASSERT_TRUE(tools.startTrainingDrag(detail::SceneDragPayload::hand(dragged)));
  EXPECT_TRUE(tools.finishTrainingDrag({600, 400}, false));
  EXPECT_EQ(lastData().cardInstanceIds.vector(), Ids{"me-h2"});
  EXPECT_EQ(tools.selection()->instanceIds(), (Ids{"me-h1", "me-s1"}));

  // A quick release without a drop toggles the card.
  session.pending.clear();
  // The move was never accepted, so me-h2 is still in the hand and can be dragged again. It left
  // the selection with the first drag, so the toggle adds it back, at the end.
  ASSERT_TRUE(tools.startTrainingDrag(detail::SceneDragPayload::hand(dragged)));
  EXPECT_FALSE(tools.finishTrainingDrag({10, 10}, true));
  EXPECT_EQ(tools.selection()->instanceIds(), (Ids{"me-h1", "me-s1", "me-h2"}));
}

// ---- views' pure parts

TEST(TrainingToolsLayout, TheDockAndTheDeckViewerFitTheirSpace) {
  // The height adds up four entries of 84.32, three gaps of 8 and 16 of padding, 377.28 in all.
  // The dock is centred in the rail, which puts its left edge at 1000 + 75.6, and it ends 16 above
  // the bottom of the viewport.
  const auto dock = trainingDockGeometry({.viewport = {1600, 900},
                                          .cardWidth = 100,
                                          .rightRail = SceneRect::fromLTWH(1000, 0, 600, 900),
                                          .entries = 4});
  EXPECT_DOUBLE_EQ(dock.rect.width(), 448.8);
  EXPECT_DOUBLE_EQ(dock.rect.left, 1000 + (600 - 448.8) / 2);
  EXPECT_DOUBLE_EQ(dock.rect.height(), 4 * 84.32 + 3 * 8 + 16);
  EXPECT_DOUBLE_EQ(dock.rect.bottom, 900 - 16);
  const auto tight = trainingDockGeometry(
      {.viewport = {1600, 300}, .cardWidth = 100, .rightRail = SceneRect::fromLTWH(1000, 0, 600, 300), .entries = 4});
  // The full 377.28 does not fit into a height of 300, so the dock is cut to 268.
  EXPECT_DOUBLE_EQ(tight.rect.height(), 300 - 32);

  // The deck viewer is laid out as the trash viewer's grid, with the scene gap of the card width.
  const auto grid = views::discardViewerLayout({1200, 900}, {100, 139}, 16, 40);
  // Six columns need seven rows for 40 cards, since six rows hold only 36.
  EXPECT_EQ(grid.columns, 6);
  EXPECT_EQ(grid.rows, 7);
  EXPECT_DOUBLE_EQ(grid.viewportHeight, 900 - 64);
  // The first list is the viewer's order and the second the deck's cards. "gone" is no longer in
  // the deck and falls out, the second "b" is skipped, and "new" is added at the end.
  EXPECT_EQ(trainingDeckViewerIds({"gone", "b", "a", "b"}, {"a", "b", "new"}), (Ids{"b", "a", "new"}));
}

TEST(TrainingToolsRewind, ComposingARewindCountsUpToTheLimitAndSwitchesUnits) {
  protocol::OnlineRoomView room;
  room.trainingRewindAvailability = protocol::OnlineTrainingRewindAvailabilityView{.maxActions = 2, .maxTurns = 3};
  detail::TrainingUtilityPresentation presentation;
  // Three presses against a limit of 2 stop at 2. The label keeps naming the single step and shows
  // the composed count in brackets.
  for (int i = 0; i < 3; ++i) presentation.increment(protocol::OnlineTrainingRewindUnit::action, 2);
  auto panel = trainingUtilityPanelState(room, "me", false, false, presentation);
  EXPECT_EQ(panel.actionLabel, "Back 1 action (2)");
  EXPECT_EQ(panel.requestText, "Request: back 2 actions");
  // A request has one unit. The first press on turns starts at 1 and drops the two composed
  // actions, so the action label loses its bracket.
  presentation.increment(protocol::OnlineTrainingRewindUnit::turn, 3);
  panel = trainingUtilityPanelState(room, "me", false, true, presentation);
  EXPECT_EQ(panel.turnLabel, "Back 1 turn (1)");
  EXPECT_EQ(panel.actionLabel, "Back 1 action");
  EXPECT_EQ(panel.requestText, "Request: back 1 turn");
  EXPECT_EQ(panel.toggleLabel, "Exit Training tools");
  EXPECT_TRUE(panel.sendEnabled);
  // The third argument alone turns sending off here; the fourth is what made the toggle read "Exit
  // Training tools" above.
  EXPECT_FALSE(trainingUtilityPanelState(room, "me", true, true, presentation).sendEnabled);

  // A limit that drops to 0 clears what was composed; Reset clears it too.
  room.trainingRewindAvailability->maxTurns = 0;
  // Building the panel state can change the presentation it is given: the composed turn no longer
  // fits the limit of 0 and disappears.
  panel = trainingUtilityPanelState(room, "me", false, true, presentation);
  EXPECT_EQ(panel.requestText, "");
  EXPECT_FALSE(panel.turnEnabled);
  presentation.increment(protocol::OnlineTrainingRewindUnit::action, 2);
  presentation.reset();
  EXPECT_FALSE(presentation.unit());
}

// The counted texts of the tools read in French through the lookup the views use, with the
// texts the stand-in serves, a count of one in the singular in both languages.
TEST(TrainingToolsRewind, TheCountedTextsReadInFrench) {
  using Unit = protocol::OnlineTrainingRewindUnit;
  ApplicationLocalizationController french(LocalizationControllerOptions{
      .catalogPath = QStringLiteral(ZELK_SOURCE_DIR "/zelk_server/data/localization_texts.json"), .cacheDirectory = {}});
  const auto switched = french.setLanguage(QStringLiteral("fr"));
  // The language switch finishes later, so the lookups below must wait for it.
  ASSERT_TRUE(test::waitUntil([&] { return switched.isFinished(); }));

  const auto composed = [](Unit unit, int presses) {
    protocol::OnlineRoomView room;
    room.trainingRewindAvailability = protocol::OnlineTrainingRewindAvailabilityView{.maxActions = 5, .maxTurns = 5};
    detail::TrainingUtilityPresentation presentation;
    for (int i = 0; i < presses; ++i) presentation.increment(unit, 5);
    return trainingUtilityPanelState(room, "me", false, true, presentation);
  };
  // Returns the panel's text for the given viewer together with the banner, which is asked for
  // "them" because that player is the responder. Without a banner the second part is empty.
  const auto pending = [](Unit unit, std::int64_t count, const std::string& viewer) {
    protocol::OnlineRoomView room;
    room.trainingRewindRequest = protocol::OnlineTrainingRewindRequestView{
        .requestId = "r1", .requesterPlayerId = "me", .responderPlayerId = "them", .unit = unit, .count = count};
    detail::TrainingUtilityPresentation presentation;
    return std::pair{trainingUtilityPanelState(room, viewer, false, true, presentation).pendingText,
                     trainingRewindBannerText(room, "them").value_or("")};
  };
  // The left side is the English text the functions build, and the right side is what looking it
  // up must give. The comparison is exact, so the no-break spaces before the colon and between
  // number and noun are part of the expected text.
  const struct {
    std::string english;
    const char* french;
  } cases[]{
      {composed(Unit::action, 2).requestText, "Demande\u00A0: retour de 2\u00A0actions"},
      {composed(Unit::action, 1).requestText, "Demande\u00A0: retour de 1\u00A0action"},
      {composed(Unit::turn, 3).requestText, "Demande\u00A0: retour de 3\u00A0tours"},
      {composed(Unit::action, 2).actionLabel, "Retour de 1\u00A0action (2)"},
      {composed(Unit::turn, 1).turnLabel, "Retour de 1\u00A0tour (1)"},
      {composed(Unit::turn, 1).actionLabel, "Retour de 1\u00A0action"},
      {pending(Unit::action, 2, "me").first, "Retour de 2\u00A0actions"},
      {pending(Unit::turn, 1, "me").first, "Retour de 1\u00A0tour"},
      {pending(Unit::turn, 1, "me").second, "L'adversaire demande à revenir 1\u00A0tour en arrière."},
      {pending(Unit::action, 4, "me").second, "L'adversaire demande à revenir 4\u00A0actions en arrière."},
      {trainingPlacementStatusText(true, 2), "Choisissez un Personnage à remplacer (2\u00A0restants)"},
      {trainingPlacementStatusText(true, 1), "Choisissez un Personnage à remplacer (1\u00A0restant)"},
      {trainingPlacementStatusText(false, 3), "Placement des Personnages (3\u00A0restants)"},
      {trainingPlacementStatusText(false, 1), "Placement des Personnages (1\u00A0restant)"},
  };
  for (const auto& [english, expected] : cases) {
    EXPECT_EQ(appTr(QString::fromStdString(english)).toStdString(), expected) << english;
  }
  // The functions still return English while French is active, because the translation happens
  // only in the lookup.
  EXPECT_EQ(trainingPlacementStatusText(false, 1), "Placing Characters (1 remaining)");
  EXPECT_EQ(pending(Unit::turn, 1, "me").second, "Opponent asks to go back 1 turn.");
  french.dispose();
}

TEST(TrainingToolsRewind, APendingRequestShowsEachPlayerTheirPartAndTheBannerOnlyToTheResponder) {
  protocol::OnlineRoomView room;
  room.trainingRewindRequest = protocol::OnlineTrainingRewindRequestView{
      .requestId = "r1", .requesterPlayerId = "me", .responderPlayerId = "them", .count = 3};
  room.trainingRewindAvailability = protocol::OnlineTrainingRewindAvailabilityView{.maxActions = 3, .maxTurns = 3};
  detail::TrainingUtilityPresentation presentation;
  presentation.increment(protocol::OnlineTrainingRewindUnit::action, 3);
  // This look as the responder must come before the one as the requester, which empties the
  // composed request.
  EXPECT_EQ(trainingUtilityPanelState(room, "them", false, true, presentation).pendingTitle,
            "Opponent requests a rewind");
  EXPECT_TRUE(presentation.unit()) << "only the own request spends what was composed";
  const auto asker = trainingUtilityPanelState(room, "me", false, true, presentation);
  EXPECT_FALSE(presentation.unit()) << "the sent request reached the room";
  EXPECT_EQ(asker.pendingTitle, "Waiting for opponent");
  EXPECT_EQ(asker.pendingText, "Back 3 actions");
  EXPECT_TRUE(asker.viewerIsRequester);
  const auto other = trainingUtilityPanelState(room, "them", false, true, presentation);
  EXPECT_EQ(other.pendingTitle, "Opponent requests a rewind");
  EXPECT_TRUE(other.viewerIsResponder);
  EXPECT_FALSE(trainingRewindBannerText(room, "me"));
  EXPECT_EQ(trainingRewindBannerText(room, "them"), "Opponent asks to go back 3 actions.");
  // The texts are built from the room on each call, so changing the request in place is enough to
  // get the singular and the other unit.
  room.trainingRewindRequest->count = 1;
  room.trainingRewindRequest->unit = protocol::OnlineTrainingRewindUnit::turn;
  EXPECT_EQ(trainingRewindBannerText(room, "them"), "Opponent asks to go back 1 turn.");
}

}  // namespace game_scene_screen_training_test
}  // namespace zelk::online::game_scene
