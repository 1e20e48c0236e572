/*
 * These tests drive a shown game screen through card taps, dock hints and changed snapshots, then
 * check what it submits to the session and what it presents to the table. The first fixture works
 * on a fake session: a test edits the snapshot, opens the screen, acts, and lets the session
 * answer, which is how choices, refusals and later combat steps reach the flows. The second
 * fixture plays a local match between two built decks, acting through whichever seat is visible.
 * Both read results from the choice presentation and from the flows' own state, so a test can tell
 * an action that was sent from one that was merely prepared.
 */
#include "game_scene/screen/game_scene_screen_choice.h"

#include <gtest/gtest.h>

#include "cards/zelk_card_registry.h"
#include "game_scene/screen/game_scene_screen.h"
#include "game_scene/screen/local_self_dual_scene_host.h"
#include "game_scene/views/scene_table_state.h"
#include "support/game_scene_screen_fakes.h"
#include "support/game_scene_screen_pointer_fakes.h"
#include "support/scene_choice_fixture.h"
#include "support/scene_prepared_hand_host.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_choice_test {

using engine::GameActionType;
using engine::PendingEffectChoiceZone;
using test::sceneCard;
using test::sceneHint;
using test::sceneTarget;
using Targets = engine::OrderedMap<std::string, std::string>;

// A shown screen whose pointer input hands its taps to the screen's own pending-choice flows.
class ScreenChoiceTest : public test::ScenePointerFixture {
 protected:
  // Opens the screen first, because the flows handed to the pointer input belong to the screen
  // that open() shows. Tests that need a special starting snapshot edit it before this call.
  GameSceneScreenPointer& openOwn() {
    auto& input = open();
    input.setFlows(&screen->pendingChoices());
    return input;
  }

  GameSceneScreenChoices& choices() { return screen->pendingChoices(); }

  // The snapshot changes and the server has answered everything sent.
  void answer(const std::function<void(protocol::OnlineMatchSnapshot&)>& edit) {
    // Emptied before the change goes out, so the screen meets the new snapshot with nothing still
    // in flight.
    session.pending.clear();
    change([&](auto& snapshot) {
      edit(snapshot);
      // Raised after the edit, so each answer carries a higher sequence than the snapshot before
      // it, whatever the edit did to the rest.
      snapshot.serverActionSequence += 1;
    });
  }

  // Writes straight into the current snapshot without announcing a change, so the tests call it
  // before openOwn(). The hints are replaced as a whole: a hand card that is not listed has no
  // counter action.
  void counterStep(std::vector<std::string> counterCards) {
    auto& view = session.currentSnapshot->view;
    view.activePlayerId = "them";
    view.combat = test::sceneCombatOnMe(engine::CombatStep::counter);
    std::vector<engine::GameActionHint> hints;
    for (const auto& id : counterCards) hints.push_back(sceneHint(GameActionType::activateCounter, id));
    session.currentSnapshot->legalActions = std::move(hints);
  }

  // The ability key is the same for each trigger built here, so two of them differ by effect id,
  // source card and window alone. That makes the source card what a tap can tell them apart by.
  static engine::PendingEffect trigger(const std::string& id, const std::string& source, engine::AbilityWindow window) {
    auto effect = test::scenePendingEffect(id, "me", sceneCard(source, "TW01-010"), "character");
    effect.ability.window = window;
    effect.ability.key = "TW01-010:trigger:0";
    return effect;
  }

  // The choice refers to its effect by id. The default "p1" is enough while a test has one choice,
  // since show() builds the matching effect from the same id.
  static engine::PendingEffectChoiceView choiceOver(PendingEffectChoiceZone zone, const std::vector<std::string>& ids,
                                                    const std::string& effectId = "p1") {
    auto choice = test::sceneChoice(effectId, zone);
    std::vector<engine::PendingEffectTargetView> targets;
    for (const auto& id : ids) targets.push_back(sceneTarget(id));
    choice.targets = engine::ImmutableList<engine::PendingEffectTargetView>(std::move(targets));
    return choice;
  }

  // Replaces both lists together, so the choice comes with the pending effect it refers to.
  // Earlier choices and effects are gone afterwards.
  static void show(protocol::OnlineMatchSnapshot& snapshot, const engine::PendingEffectChoiceView& choice) {
    snapshot.view.pendingEffectChoices = {choice};
    snapshot.view.pendingEffects = {test::scenePendingEffect(choice.pendingEffectId, "me",
                                                             sceneCard("me-leader", "TW01-001"), "leader")};
  }
};

// The cards are tapped as h2, then h1, against their order in the hints. The strip and the two
// submissions must keep the tap order, so an implementation that sorted by hand position would
// fail here.
TEST_F(ScreenChoiceTest, CounterCardsTappedInTheHandAreGatheredAndSentTogether) {
  counterStep({"h1", "h2"});
  auto& input = openOwn();
  input.handleHandCardTap("h2");
  input.handleHandCardTap("h1");
  auto shown = screen->choicePresentation();
  ASSERT_EQ(shown.preparedHandCards.size(), 2u);
  EXPECT_EQ(shown.preparedHandCards[0].instanceId, "h2");
  EXPECT_EQ(shown.preparedHandMode, PreparedHandSelectionMode::counter);
  EXPECT_EQ(shown.preparedCounterTotal, 2000);
  // This is a sorted set, so h1 comes before h2 here although h2 was tapped first. It says which
  // cards leave the hand row, not in what order they were prepared.
  EXPECT_EQ(shown.hiddenHandCardIds, (std::set<std::string>{"h1", "h2"}));
  EXPECT_TRUE(session.submitted.empty());
  views::SceneTableInputs table;
  shown.fillTableInputs(table);
  EXPECT_EQ(table.preparedHandMode, views::SceneTablePreparedMode::counter);
  EXPECT_EQ(table.preparedCounterTotal, 2000);
  EXPECT_EQ(table.hiddenPrimaryHandCardIds, (Ids{"h1", "h2"}));

  // Nothing has been sent up to this point; this one call turns the gathered strip into one
  // submission for each card.
  choices().preparedHand().submitPreparedHandSelection();
  ASSERT_EQ(session.submitted.size(), 2u);
  EXPECT_EQ(session.submitted[0].cardInstanceId, "h2");
  EXPECT_EQ(session.submitted[1].cardInstanceId, "h1");
  // Two separate actions went out, but both ids map to the same group, which is how the screen
  // still knows them as one strip after sending.
  EXPECT_EQ(screen->choicePresentation().preparedCounterGroupByActionId,
            (std::map<std::string, std::string>{{"client-action-1", "prepared-counter-0"},
                                                {"client-action-2", "prepared-counter-0"}}));
}

// The refusal is set after both taps, so the cards are gathered normally and it is the submission
// itself that fails.
TEST_F(ScreenChoiceTest, CounterCardsTheSessionRefusesStayInTheHand) {
  counterStep({"h1", "h2"});
  auto& input = openOwn();
  input.handleHandCardTap("h1");
  input.handleHandCardTap("h2");
  session.refusal = "A rewind is pending.";
  choices().preparedHand().submitPreparedHandSelection();
  EXPECT_TRUE(session.submitted.empty());
  // At once, not only at the next rebuild's synchronisation.
  EXPECT_TRUE(choices().preparedHand().hiddenPrimaryHandCardIds().empty());
  // No action was accepted, so no action id may stay tied to a counter group either.
  EXPECT_TRUE(choices().preparedHand().counterGroupByActionId().empty());
}

// The first tap at 1000 ms starts the window. A press at 1200 released at 1320 prepares h2; a
// press at 1240 comes too late; a press at 1200 released at 1520 is in time but held too long. In
// the last two cases the selection stays at h1.
TEST_F(ScreenChoiceTest, AQuickClickOnTheEmptiedSpotPreparesTheNeighbour) {
  struct Case {
    const char* name;
    std::int64_t pressAfterArmingMs;
    std::int64_t durationMs;
    bool prepared;
  };
  const std::vector<Case> cases{{"quick", 200, 120, true},
                                {"pressed after the window", 240, 120, false},
                                {"held too long", 200, 320, false}};
  for (const auto& c : cases) {
    // A fresh snapshot and a newly opened screen for each case, so that a card prepared in one
    // case cannot count in the next. h3 gets no counter hint, which leaves h2 as the card the
    // click can add.
    session.currentSnapshot = test::sceneSnapshot();
    session.currentSnapshot->view.selfHand = {sceneCard("h1", "TW01-010"), sceneCard("h2", "TW01-010"),
                                              sceneCard("h3", "TW01-050")};
    counterStep({"h1", "h2"});
    auto& input = openOwn();
    // Set before the tap, because the press times below are counted from this moment: 1000 ms plus
    // the offset of the case.
    surface.frameTime = std::chrono::seconds(1);
    input.handleHandCardTap("h1");

    const SceneOffset spot{300, 700};
    const auto press = std::chrono::milliseconds(1000 + c.pressAfterArmingMs);
    input.handleScenePointerDown(at(spot, c.pressAfterArmingMs));
    // The click lands on no card, so its times are what decides whether it still belongs to the
    // series of taps begun on h1.
    input.handleSceneEmptyClick({.pointer = 1,
                                 .pressEventTime = press,
                                 .releaseEventTime = press + std::chrono::milliseconds(c.durationMs),
                                 .pressFrameTime = press,
                                 .releaseFrameTime = press + std::chrono::milliseconds(c.durationMs)});
    const auto& ids = choices().preparedHand().selection().cardIds;
    EXPECT_EQ(ids, c.prepared ? Ids({"h1", "h2"}) : Ids({"h1"})) << c.name;
  }
}

TEST_F(ScreenChoiceTest, ASentRevealedPickIsHeldUntilTheAnswerIsRefused) {
  auto choice = choiceOver(PendingEffectChoiceZone::revealed, {"r1", "r2"});
  choice.selectionKey = "deckCard";
  // The screen opens without a choice, so the revealed choice reaches it as a change while it is
  // already showing.
  session.currentSnapshot->view.pendingEffectChoices = {};
  openOwn();
  answer([&](auto& snapshot) { show(snapshot, choice); });

  // A joined list is an order, not a pick.
  controller().resolveRevealedChoice({"r1", "r2"}, std::nullopt, {});
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_FALSE(screen->choicePresentation().revealHoldChoiceKey);

  // This time the single card is named in the second argument and the list is empty, and that is
  // what makes the screen hold r2.
  controller().resolveRevealedChoice({}, "r2", {});
  ASSERT_EQ(session.submitted.size(), 2u);
  auto shown = screen->choicePresentation();
  EXPECT_TRUE(shown.revealHoldChoiceKey);
  EXPECT_EQ(shown.revealHoldInstanceIds, Ids{"r2"});
  views::SceneTableInputs table;
  shown.fillTableInputs(table);
  EXPECT_EQ(table.revealValidationHoldIds, Ids{"r2"}) << "the table shows the held pick as chosen";

  // The rejected acknowledgement names client-action-2, the second submission and so the one that
  // caused the hold. Both fields are set directly, and the screen learns of them through
  // changed().
  session.pending.clear();
  session.rejected = test::sceneAck("client-action-2", GameActionType::resolvePendingEffect, 8);
  session.changed();
  shown = screen->choicePresentation();
  EXPECT_FALSE(shown.revealHoldChoiceKey);
  EXPECT_TRUE(shown.revealHoldInstanceIds.empty());
}

// Blocking takes two server steps here: the open trigger group has to be declined before combat
// can reach the block step. The screen must remember across that answer that the player pressed
// Block.
TEST_F(ScreenChoiceTest, BlockOverAnOpponentAttackTriggerChoosesTheBlockerOnTheTable) {
  auto& input = openOwn();
  answer([](auto& snapshot) {
    snapshot.view.activePlayerId = "them";
    snapshot.view.combat = test::sceneCombatOnMe(engine::CombatStep::attack);
    snapshot.view.pendingEffects = {trigger("e1", "c1", engine::AbilityWindow::onOpponentAttack)};
    snapshot.legalActions = {sceneHint(GameActionType::resolvePendingEffect, "c1"),
                             sceneHint(GameActionType::declinePendingEffect)};
  });
  const auto shown = screen->choicePresentation();
  ASSERT_TRUE(shown.deferredTriggeredEffectGroup);
  // The server's two hints, resolve and decline, are still two in the presentation, but the first
  // now reads "Block". The dock has to be given this rewritten hint, not the server's own.
  ASSERT_EQ(shown.viewModel->legalActions.size(), 2u);
  EXPECT_EQ(shown.viewModel->legalActions[0].label, "Block");
  views::SceneTableInputs table;
  shown.fillTableInputs(table);
  ASSERT_TRUE(table.deferredTriggeredEffectGroup);
  EXPECT_EQ(table.deferredTriggeredEffectGroup->optionalSourceIds, Ids{"c1"});
  EXPECT_EQ(table.viewModel, shown.viewModel);

  choices().handleDockHint(shown.viewModel->legalActions[0]);
  ASSERT_EQ(session.submitted.size(), 1u);
  // Pressing Block sends a decline of the whole trigger group. Combat is still at the attack step,
  // so no blocker can be chosen yet and the target choice stays closed.
  EXPECT_EQ(session.submitted[0].selectedTargets, (Targets{{"__declineSimultaneousGroup", "true"}}));
  EXPECT_FALSE(screen->blockerTargetChoiceActive());

  answer([](auto& snapshot) {
    snapshot.view.pendingEffects = {};
    snapshot.view.combat->step = engine::CombatStep::block;
    snapshot.legalActions = {sceneHint(GameActionType::activateBlocker, "c2")};
  });
  // Nothing was pressed since the answer: the choice opened by itself once the snapshot reached
  // the block step with a blocker hint.
  EXPECT_TRUE(screen->blockerTargetChoiceActive());
  EXPECT_TRUE(screen->choicePresentation().blockerTargetChoiceActive);

  input.handleOwnBoardCardTap("c2", false);
  ASSERT_EQ(session.submitted.size(), 2u);
  EXPECT_EQ(session.submitted[1].type, GameActionType::activateBlocker);
  EXPECT_FALSE(screen->blockerTargetChoiceActive());
}

TEST_F(ScreenChoiceTest, TappingTheSourceOfADeferredEffectOpensThatEffect) {
  auto& input = openOwn();
  answer([](auto& snapshot) {
    snapshot.view.pendingEffects = {trigger("e1", "c1", engine::AbilityWindow::endOfTurn),
                                    trigger("e2", "c2", engine::AbilityWindow::endOfTurn)};
    snapshot.legalActions = {sceneHint(GameActionType::resolvePendingEffect, "c1"),
                             sceneHint(GameActionType::resolvePendingEffect, "c2"),
                             sceneHint(GameActionType::declinePendingEffect)};
  });
  // Three server hints, two to resolve and one to decline, shrink to the single "Pass Effect". The
  // effects themselves are opened by tapping their source cards, so c2 leads to e2.
  const auto shown = screen->choicePresentation();
  ASSERT_EQ(shown.viewModel->legalActions.size(), 1u);
  EXPECT_EQ(shown.viewModel->legalActions[0].label, "Pass Effect");
  input.handleOwnBoardCardTap("c2", false);
  EXPECT_EQ(choices().triggeredEffects().openedTriggeredPendingEffectId(), "e2");
  // Opening an effect is local to the screen; the server hears nothing until the player answers
  // it.
  EXPECT_TRUE(session.submitted.empty());

  // Once the effect is gone the screen forgets it was opened.
  answer([](auto& snapshot) { snapshot.view.pendingEffects = {}; });
  EXPECT_FALSE(choices().triggeredEffects().openedTriggeredPendingEffectId());
}

TEST_F(ScreenChoiceTest, APendingTrashChoiceOpensTheViewerUntilItIsAnswered) {
  session.currentSnapshot = test::withSummaries(*session.currentSnapshot, [](auto& me) {
    me.trash = {sceneCard("t1", "TW01-010"), sceneCard("t2", "TW01-010")};
  });
  openOwn();
  EXPECT_FALSE(choices().discardViewerOpen());
  // The trash holds t1 and t2, but the choice offers t2 alone, so the viewer is expected to list
  // t2 before t1.
  answer([](auto& snapshot) { show(snapshot, choiceOver(PendingEffectChoiceZone::trash, {"t2"})); });
  auto shown = screen->choicePresentation();
  EXPECT_TRUE(shown.trashViewer.open);
  EXPECT_TRUE(shown.trashViewer.openedForPendingChoice);
  EXPECT_EQ(shown.trashViewer.selfOrder, (Ids{"t2", "t1"}));
  EXPECT_TRUE(choices().discardViewerOpen());
  // Closing has no effect while the choice waits for an answer; otherwise the player could hide
  // the cards that must be chosen from.
  choices().trashViewer().close();
  EXPECT_TRUE(choices().discardViewerOpen());

  answer([](auto& snapshot) {
    snapshot.view.pendingEffectChoices = {};
    snapshot.view.pendingEffects = {};
  });
  EXPECT_FALSE(screen->choicePresentation().trashViewer.open);
}

TEST_F(ScreenChoiceTest, ADeckOrderStepIsOrderedAtOnce) {
  openOwn();
  auto choice = choiceOver(PendingEffectChoiceZone::deckOrder, {"d1", "d2", "d3"});
  choice.selectionKey = "deckOrder";
  answer([&](auto& snapshot) {
    show(snapshot, choice);
    // show() builds an effect without revealed cards, so it is copied out, given the three cards
    // and written back as the whole list.
    auto effect = snapshot.view.pendingEffects[0];
    effect.revealedCards = {sceneCard("d1", "TW01-010"), sceneCard("d2", "TW01-010"), sceneCard("d3", "TW01-010")};
    snapshot.view.pendingEffects = {effect};
  });
  const auto shown = screen->choicePresentation();
  // No flow is called between the answer and this check: the ordering starts from the snapshot
  // alone, in the order in which the cards were revealed.
  EXPECT_TRUE(shown.deckPacketOrdering);
  EXPECT_EQ(shown.deckPacketDisplayOrder, (Ids{"d1", "d2", "d3"}));
}

TEST_F(ScreenChoiceTest, TheAttackSourceFollowsTheSelectionAndNamesTheTargetOnTheTable) {
  session.currentSnapshot->legalActions = {sceneHint(GameActionType::declareAttack, "c1", "them-leader", true)};
  auto& input = openOwn();
  // The selection has to come first, because startAttackTargetChoice() takes no card and the
  // attack source follows what is selected.
  controller().handlePrimarySelection(
      {.kind = SceneSelectableKind::card, .zone = SceneSelectableZone::ownBoard, .instanceId = "c1"}, {});
  choices().counterChain().startAttackTargetChoice();
  EXPECT_EQ(screen->attackTargetSourceInstanceId(), "c1");
  EXPECT_EQ(input.sceneInputMode(), SceneInputMode::attackTarget);

  input.handleOpponentBoardCardTap("them-leader", true);
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(session.submitted[0].type, GameActionType::declareAttack);
  // Sending the attack ends the targeting, so the next tap on a card is not read as another
  // target.
  EXPECT_FALSE(screen->attackTargetSourceInstanceId());
}

// A local match of two small decks of plain cards of our pool, played to its end
// through the seats' pointer entry points and the dock.
class ScreenChoiceMatchTest : public ::testing::Test {
 protected:
  // Keywords are not abilities, so a Blocker with no other text still counts as plain. Plain cards
  // keep the match free of effects the loop would have to answer.
  static bool plain(const engine::CardDefinition& card) { return card.abilities.empty(); }

  // A Leader of the test's own (the pool's Leaders all have abilities), a plain Blocker of
  // the pool and plain Counter Characters of the pool in the Blocker's colour.
  static protocol::OnlineDeckSubmission poolDeck(const std::string& name) {
    // Failure is reported through the deck itself: leaderId stays empty and deckName holds the
    // reason, which SetUp() prints when its assertion fails.
    protocol::OnlineDeckSubmission deck;
    const engine::CardDefinition* blocker = nullptr;
    for (const auto& [id, card] : engine::ZelkCardRegistry::nativeDefinitions()) {
      static_cast<void>(id);
      // A colour is required because the Leader and the Counter cards are matched to the first
      // one, and a low cost lets the Blocker be played early.
      if (plain(*card) && card->type == engine::CardType::character && card->cost <= 3 && !card->colors.empty() &&
          card->hasKeyword(engine::CardKeyword::blocker)) {
        blocker = card;
        break;
      }
    }
    if (blocker == nullptr) {
      deck.deckName = "no plain Blocker";
      return deck;
    }
    std::vector<const engine::CardDefinition*> counters;
    for (const auto& [id, card] : engine::ZelkCardRegistry::nativeDefinitions()) {
      static_cast<void>(id);
      if (plain(*card) && card->type == engine::CardType::character && card->cost <= 3 && card->keywords.empty() &&
          card->counter > 0 && !card->colors.empty() && card->colors[0] == blocker->colors[0]) {
        counters.push_back(card);
      }
    }
    // Returning here also protects the filling loop below, which takes a remainder by the number
    // of Counter cards.
    if (counters.empty()) {
      deck.deckName = "no plain Counter Character";
      return deck;
    }
    const auto leader = engine::CardDefinition::leader(
        {.id = "G3-L-" + name, .name = name + " Captain", .power = 5000, .life = 4, .colors = {blocker->colors[0]}});
    deck.displayName = name;
    deck.deckName = name + "'s deck";
    deck.leaderId = leader.id;
    // Holds one definition for each distinct card, while the main deck repeats ids.
    std::vector<engine::CardDefinition> definitions{leader, *blocker};
    // Enough Blockers that one is on the board when the first attack comes.
    std::vector<std::string> main(16, blocker->id);
    // Sixteen Blockers leave 34 places, filled by going round the Counter cards: with five of
    // them, index 5 takes the first again. A definition is added on the first round only, and a
    // card the loop does not reach is not listed.
    for (std::size_t index = 0; main.size() < 50; ++index) {
      const auto* card = counters[index % counters.size()];
      if (index < counters.size()) definitions.push_back(*card);
      main.push_back(card->id);
    }
    deck.mainDeckIds = engine::ImmutableList<std::string>(main);
    deck.cardDefinitions = definitions;
    return deck;
  }

  void SetUp() override {
    const auto ada = poolDeck("Ada");
    ASSERT_FALSE(ada.leaderId.empty()) << "the pool holds " << ada.deckName;
    // The Blocker copies open the list, so the first id is theirs. Both decks search the same
    // registry in the same way and find the same card.
    blocker_ = ada.mainDeckIds[0];
    local = std::make_unique<battle::LocalSelfGameSession>(scheduler, ada, poolDeck("Bo"), "crimson", false);
    GameSceneScreenParams params;
    params.session = local.get();
    params.safetyService = &safety;
    screen = std::make_unique<GameSceneScreen>(std::move(params), environment);
    screen->show();
    scheduler.renderFrame();
    // The first player is chosen once the screen is shown and has drawn a frame, so the seats
    // follow the match from its start.
    local->chooseFirstPlayer(true);
    settle();
  }

  // Queued work runs before the frame, so the frame shows its results. The match loop calls this
  // after each action and before it reads the screen again.
  void settle() {
    scheduler.runNextTurns();
    scheduler.renderFrame();
  }

  // The visible seat can change as the match goes on, so the loop asks again at each step instead
  // of keeping a reference.
  GameSceneScreen& seat() {
    auto& host = *screen->localSelfDualSceneHost();
    return host.seat(host.visibleIndex());
  }

  // Returns the first hint of the type that passes the test, or nothing. Without a test, the type
  // alone decides.
  static std::optional<engine::GameActionHint> hintOf(const std::vector<engine::GameActionHint>& hints,
                                                      GameActionType type,
                                                      const std::function<bool(const engine::GameActionHint&)>& fits =
                                                          [](const engine::GameActionHint&) { return true; }) {
    for (const auto& hint : hints) {
      if (hint.type == type && fits(hint)) return hint;
    }
    return std::nullopt;
  }

  // Members are destroyed in reverse order, so the screen goes before the session, the safety
  // service, the environment and the scheduler that it was built on. Keep this order when adding a
  // member.
  test::ManualScheduler scheduler;
  test::FakeScreenEnvironment environment{scheduler};
  test::FakeSceneSafety safety;
  std::unique_ptr<battle::LocalSelfGameSession> local;
  std::unique_ptr<GameSceneScreen> screen;
  // The Blocker both decks hold.
  std::string blocker_;
};

// One loop plays both seats, choosing one action for whichever seat is visible. The branches are
// in order of urgency: an open choice first, then the defender's block and counter, then playing a
// Blocker, attacking, and finally the dock. The step limit turns a stalled match into a failed
// expectation instead of an endless run.
TEST_F(ScreenChoiceMatchTest, ALocalMatchIsPlayedToItsEndThroughTheSeatsPointerInput) {
  int attacksByPointer = 0;
  int blocksByPointer = 0;
  int counterStrips = 0;
  bool finished = false;
  for (int step = 0; step < 1500 && !finished; ++step) {
    GameSceneScreen& shown = seat();
    GameSceneController& controller = *shown.controller();
    GameSceneScreenPointer& input = shown.pointerInput();
    GameSceneScreenChoices& flows = shown.pendingChoices();
    const auto model = controller.viewModel();
    ASSERT_TRUE(model);
    if (model->status == engine::GameStatus::finished) {
      finished = true;
      break;
    }
    const auto presentation = shown.choicePresentation();
    // Taken from the presentation and not from the controller's model, because the screen may
    // rewrite the server's hints before the dock shows them.
    const std::vector<engine::GameActionHint> hints = presentation.viewModel->legalActions.vector();
    const std::string& me = model->viewerPlayerId;
    const std::string leader = model->self.leader.instanceId;
    const std::string opponentLeader = model->opponent.leader.instanceId;
    // Tells whether there was a hint to press, not whether the action succeeded. The chain at the
    // end of the loop relies on this to stop at the first action on offer.
    const auto dock = [&](GameActionType type) {
      const auto hint = hintOf(hints, type);
      if (hint) flows.handleDockHint(*hint);
      return hint.has_value();
    };

    if (model->pendingEffectChoice() != nullptr) {
      controller.passPendingSelection();
    } else if (model->combat && model->combat->defenderPlayerId == me &&
               model->combat->step == engine::CombatStep::block && blocksByPointer == 0 &&
               hintOf(hints, GameActionType::activateBlocker)) {
      // Done by pointer once in the match. Later block steps fail the test on blocksByPointer and
      // are passed through the dock.
      flows.counterChain().startBlockerTargetChoice();
      ASSERT_TRUE(shown.blockerTargetChoiceActive());
      input.handleOwnBoardCardTap(*hintOf(hints, GameActionType::activateBlocker)->cardInstanceId, false);
      EXPECT_FALSE(shown.blockerTargetChoiceActive());
      ++blocksByPointer;
    } else if (model->combat && model->combat->defenderPlayerId == me &&
               model->combat->step == engine::CombatStep::counter && counterStrips == 0) {
      std::vector<std::string> cards;
      for (const auto& hint : hints) {
        if (hint.type == GameActionType::activateCounter && hint.cardInstanceId && cards.size() < 2) {
          cards.push_back(*hint.cardInstanceId);
        }
      }
      // With fewer than two cards the step is passed and counterStrips stays at zero, so a later
      // counter step can still be used for the strip.
      if (cards.size() < 2) {
        dock(GameActionType::advanceCombat);
      } else {
        for (const auto& id : cards) input.handleHandCardTap(id);
        const auto strip = shown.choicePresentation();
        ASSERT_EQ(strip.preparedHandCards.size(), 2u);
        EXPECT_GE(strip.preparedCounterTotal, 2000);
        flows.preparedHand().submitPreparedHandSelection();
        // Read before settle(), while the two submissions have just been made; both must still
        // belong to the first group.
        const auto groups = shown.choicePresentation().preparedCounterGroupByActionId;
        ASSERT_EQ(groups.size(), 2u);
        for (const auto& [actionId, group] : groups) EXPECT_EQ(group, "prepared-counter-0");
        ++counterStrips;
      }
    } else if (const auto play = hintOf(hints, GameActionType::playCard, [&](const auto& hint) {
                 // The lookup gives null when the hinted card is not in this hand. With two
                 // characters on the board no more are played, so the turn moves on to attacking.
                 const auto* card = model->self.handCard(hint.cardInstanceId);
                 return card != nullptr && card->cardId == blocker_ && model->self.characters.size() < 2;
               });
               play && model->activePlayerId == me && !model->combat) {
      flows.handleDockHint(*play);
    } else if (const auto attack = hintOf(hints, GameActionType::declareAttack, [&](const auto& hint) {
                 return hint.cardInstanceId == leader && hint.targetInstanceId == opponentLeader;
               })) {
      // The tap selects the Leader as the source, the call below starts the targeting from that
      // selection, and the second tap names the target. Swapping the first two would leave no
      // source to start from.
      input.handleOwnBoardCardTap(leader, true);
      flows.counterChain().startAttackTargetChoice();
      ASSERT_EQ(shown.attackTargetSourceInstanceId(), leader);
      input.handleOpponentBoardCardTap(opponentLeader, true);
      ++attacksByPointer;
    } else if (!dock(GameActionType::keepOpeningHand) && !dock(GameActionType::advanceCombat) &&
               !dock(GameActionType::endTurn) && !dock(GameActionType::advancePhase)) {
      dock(GameActionType::declinePendingEffect);
    }
    settle();
    // Checked after each step, so an error stops the match where it arose and not many turns
    // later.
    ASSERT_TRUE(environment.errors.empty()) << environment.errors.front();
  }
  EXPECT_TRUE(finished);
  EXPECT_GE(attacksByPointer, 3);
  // The loop's own conditions keep this count and the next from passing one, so these checks prove
  // that a block and a counter strip really took place. The attacks are counted over both seats.
  EXPECT_EQ(blocksByPointer, 1);
  EXPECT_EQ(counterStrips, 1);
}

}  // namespace game_scene_screen_choice_test
}  // namespace zelk::online::game_scene
