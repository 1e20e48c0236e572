/*
 * Tests what the action dock offers in each state of the match, mostly without drawing anything. A
 * fake session supplies snapshots, the controller turns them into a view model, and the
 * presentation turns that, the room and the selection into an ordered list of items. Tests of the
 * dock model go one step further: they give it input, press or hold its rows, and read what
 * reached the session. A changed snapshot has to be announced with changed() and a new input given
 * to the dock before its hold state is judged. Smaller tests cover the free functions for texts,
 * sizes and choices.
 */
#include "game_scene/views/scene_action_dock.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include "cards/card_repository.h"
#include "cards/shown_card_names.h"
#include "game_scene/views/scene_card_preview.h"
#include "support/catalog_test_cards.h"
#include "support/french_catalogue.h"
#include "support/manual_scheduler.h"
#include "support/scene_choice_fixture.h"

namespace zelk::online::game_scene::views {
namespace scene_action_dock_test {

using namespace std::chrono_literals;
using engine::GameActionType;
using engine::PendingEffectChoiceZone;
using Kind = SceneActionDockItemKind;
using Ids = std::vector<std::string>;
using test::sceneTarget;

// Adds to the fake session the two things the dock needs at the edges of a match: a switch for
// rematch support and a record of first player choices.
class DockSession : public test::FakeSceneSession {
 public:
  bool supportsRematch() const override { return rematch; }
  void chooseFirstPlayer(bool hostStarts) override { firstPlayerChoices.push_back(hostStarts); }

  bool rematch = true;
  // Kept in call order; true means that the host starts, whoever made the choice.
  std::vector<bool> firstPlayerChoices;
};

class ActionDockTest : public ::testing::Test {
 protected:
  // The snapshot and the hand are filled in before the controller is made, so that its first view
  // model already holds them. The board has c1 with two DON attached, c2 with none set here, and
  // four DON in the cost area.
  ActionDockTest() {
    session.currentSnapshot = test::withSummaries(*session.currentSnapshot, [](auto& me) {
      me.costArea = test::sceneDons("me", 4);
      auto first = test::sceneBoardCard("c1", "TW01-010");
      // These ids are the ones the attached DON test moves from c1 to c2, so they must match its
      // validDonIds.
      first.attachedDonIds = {"me:don:A", "me:don:B"};
      me.characters = {first, test::sceneBoardCard("c2", "TW01-010")};
    });
    session.privateHands = SceneHandsByPlayerId{{"me", {test::sceneCard("h1", "TW01-010")}}};
    controller = std::make_unique<GameSceneController>(TidewakeCardsById{}, session, scheduler);
  }

  // Puts the match in a new state. The choice and hints are replaced as a whole, so leaving them
  // out clears them; the rest of the view, combat included, stays. The sequence goes up by one to
  // mark a newer snapshot, and changed() comes last because listeners read the session at that
  // moment.
  void open(std::optional<engine::PendingEffectChoiceView> choice, std::vector<engine::GameActionHint> hints = {}) {
    auto snapshot = *session.currentSnapshot;
    snapshot.view.pendingEffectChoices = choice ? engine::ImmutableList<engine::PendingEffectChoiceView>{*choice}
                                                : engine::ImmutableList<engine::PendingEffectChoiceView>{};
    snapshot.legalActions = std::move(hints);
    snapshot.serverActionSequence += 1;
    session.currentSnapshot = snapshot;
    session.pending.clear();
    session.changed();
  }

  // Takes the controller's view model as it is at the time of the call. After open() a test must
  // call this again, or the dock would be given the state from before. The controller is passed as
  // a bare pointer and must outlive the result.
  [[nodiscard]] SceneTableTargeting targeting(std::shared_ptr<const SceneViewModel> model = {}) const {
    return SceneTableTargeting({.controller = controller.get(), .viewModel = model ? model : controller->viewModel()});
  }

  // Runs the presentation for a given room and returns its items without the prompt row. The
  // selected count is derived from the ids, so the two cannot disagree.
  [[nodiscard]] std::vector<SceneActionDockItem> resolve(const std::optional<protocol::OnlineRoomView>& room,
                                                         Ids selected = {}, bool finished = false,
                                                         bool lookedDeckOrderActive = false) const {
    // Works on a copy, so a finished status can be tried without touching the session or the
    // controller's own model.
    SceneViewModel model = *controller->viewModel();
    if (finished) model.status = engine::GameStatus::finished;
    return SceneActionDockPresentation::resolve(false, *controller, selected,
                                                static_cast<std::int64_t>(selected.size()), 0, lookedDeckOrderActive,
                                                room, model)
        .items();
  }

  // Keeps the order of the items, so comparing the result checks position and number as well as
  // kind.
  static std::vector<Kind> kinds(const std::vector<SceneActionDockItem>& items) {
    std::vector<Kind> result;
    for (const auto& entry : items) result.push_back(entry.kind);
    return result;
  }

  // The plain case the tests start from: the viewer is the host, a guest is seated, and there is
  // no ranked series.
  static protocol::OnlineRoomView room() {
    protocol::OnlineRoomView result;
    result.roomId = "room-1";
    result.hostPlayerId = "me";
    result.guestPlayerId = "them";
    return result;
  }

  static protocol::OnlineRoomView rankedRoom(std::int64_t myWins, std::int64_t theirWins) {
    auto result = room();
    result.rankedSeries = protocol::OnlineRankedSeriesView{.winsByPlayerId = {{"me", myWins}, {"them", theirWins}}};
    return result;
  }

  // Order matters: the controller is built on the session and the scheduler, so it is declared
  // after them and destroyed before them.
  DockSession session;
  test::ManualScheduler scheduler;
  std::unique_ptr<GameSceneController> controller;
};

// The end turn hint is left in the snapshot on purpose: no expected list has it, so the end of the
// match must push the normal actions out.
TEST_F(ActionDockTest, AFinishedMatchOffersHomeAndARematchUntilTheSeriesIsDecided) {
  open(std::nullopt, {test::sceneHint(GameActionType::endTurn)});
  auto asked = rankedRoom(1, 1);
  asked.rematchRequestedPlayerIds = {"me"};
  auto closed = room();
  closed.closed = true;
  struct Case {
    protocol::OnlineRoomView room;
    bool finished;
    std::vector<Kind> expected;
  };
  // At 2-0 the series is decided and the way home is all that is left. At 1-1 a rematch is open,
  // and once the viewer has asked for it the button gives way to a waiting text. The closed room
  // is not a finished match, yet it offers home as well.
  const std::vector<Case> cases{
      {rankedRoom(2, 0), true, {Kind::backToMenu}},
      {rankedRoom(1, 1), true, {Kind::backToMenu, Kind::rematch}},
      {asked, true, {Kind::backToMenu, Kind::status}},
      {closed, false, {Kind::backToMenu}},
  };
  for (const auto& c : cases) EXPECT_EQ(kinds(resolve(c.room, {}, c.finished)), c.expected);
  EXPECT_EQ(resolve(asked, {}, true)[1].text, "Waiting for opponent");
  // A finished live match is shown as its replay: the series rule holds there too.
  session.replay = ReplaySceneContext{.showsMatchResult = true};
  // The closed room case is skipped because it is about a match still running, which has no result
  // to replay.
  for (const auto& c : cases) {
    if (c.finished) {
      EXPECT_EQ(kinds(resolve(c.room, {}, true)), c.expected) << "from the replay";
    }
  }
  session.replay.reset();
  // The score would still allow a rematch here, so its absence comes from the session alone.
  session.rematch = false;
  EXPECT_EQ(kinds(resolve(rankedRoom(1, 1), {}, true)), std::vector<Kind>{Kind::backToMenu});
}

// A match won because the opponent stayed away: no rematch is offered to a seat nobody
// sits at, live or from the replay, and the dock says why.
TEST_F(ActionDockTest, AFinishedMatchWhoseOpponentIsGoneOffersNoRematch) {
  open(std::nullopt, {test::sceneHint(GameActionType::endTurn)});
  // This room has no ranked series, so nothing but the opponent's connection can decide about the
  // rematch.
  auto away = room();
  away.matchStarted = true;
  away.players = {protocol::OnlineRoomPlayerView{.playerId = "me", .connected = true},
                  protocol::OnlineRoomPlayerView{.playerId = "them", .connected = false}};
  for (const bool fromReplay : {false, true}) {
    if (fromReplay) session.replay = ReplaySceneContext{.showsMatchResult = true};
    const auto items = resolve(away, {}, true);
    ASSERT_EQ(kinds(items), (std::vector<Kind>{Kind::backToMenu, Kind::status})) << fromReplay;
    EXPECT_EQ(items[1].text, "Your opponent is no longer at the table.");
  }
  session.replay.reset();
  // Changing this one flag brings the rematch back and removes the notice, which ties both to the
  // connection.
  away.players[1].connected = true;
  EXPECT_EQ(kinds(resolve(away, {}, true)), (std::vector<Kind>{Kind::backToMenu, Kind::rematch}));
}

// While the opponent's seat is empty the notice gives the local time the match becomes the
// viewer's, when the server says it, in the viewer's language.
TEST(ActionDockAwayNotice, SaysWhenTheWaitEndsInTheLocalTimeAndLanguage) {
  EXPECT_EQ(sceneOpponentAwayNotice(std::nullopt), "Your opponent lost the connection. Waiting for them to come back.");
  const auto until = protocol::parseIsoDateTime("2026-03-01T10:02:05Z");
  // The expected time is converted by Qt from the same text, so the test holds in any time zone.
  // At one hour ahead of UTC, for example, both sides read 11:02:05.
  const auto local = QDateTime::fromString(QStringLiteral("2026-03-01T10:02:05Z"), Qt::ISODate).toLocalTime();
  const auto time = local.toString(QStringLiteral("HH:mm:ss")).toStdString();
  EXPECT_EQ(sceneOpponentAwayNotice(until),
            "Your opponent lost the connection. If they are not back by " + time + ", the match is yours.");
  // Made only now, so that the checks above still read English. The key holds the {time}
  // placeholder, so the sentence must be translated first and the time put in afterwards.
  test::FrenchCatalogue french(
      R"({"Your opponent lost the connection. If they are not back by {time}, the match is yours.":)"
      R"({"fr":"Votre adversaire a perdu la connexion. S'il n'est pas revenu à {time}, la partie est à vous."}})");
  EXPECT_EQ(sceneOpponentAwayNotice(until),
            "Votre adversaire a perdu la connexion. S'il n'est pas revenu à " + time + ", la partie est à vous.");
}

TEST_F(ActionDockTest, WhileTheFirstPlayerIsChosenOnlyTheChooserGetsButtons) {
  open(std::nullopt, {test::sceneHint(GameActionType::endTurn)});
  // The viewer is the host and no series names a chooser, so the choice falls to the viewer.
  auto waiting = room();
  waiting.waitingForHostFirstPlayerChoice = true;
  const auto hostChooses = resolve(waiting);
  ASSERT_EQ(kinds(hostChooses), std::vector<Kind>{Kind::firstPlayerChoice});
  EXPECT_TRUE(hostChooses[0].viewerChoosesFirstPlayer);

  // A chooser named by the series goes before the host. The viewer is still the host, so the same
  // room now gives a waiting row without buttons.
  waiting.rankedSeries = protocol::OnlineRankedSeriesView{.firstPlayerChooserId = "them"};
  // Called directly because the helper returns the items alone, and the heights are asked from the
  // presentation. The one waiting row counts 48.
  const auto guestChooses = SceneActionDockPresentation::resolve(false, *controller, {}, 0, 0, false, waiting,
                                                                 *controller->viewModel());
  ASSERT_EQ(guestChooses.items().size(), 1u);
  EXPECT_FALSE(guestChooses.items()[0].viewerChoosesFirstPlayer);
  EXPECT_EQ(guestChooses.estimatedItemHeights(5), std::vector<double>{48});

  // The guest who chooses and goes first asks the host to go second.
  session.player = "them";
  SceneActionDockModel dock(*controller, scheduler);
  dock.setInput({.targeting = targeting(), .room = waiting, .gap = 5});
  ASSERT_TRUE(dock.dockItems()[0].viewerChoosesFirstPlayer);
  // The chooser's row holds two buttons of 84.32 with a gap of 5 between them, 173.64 in all. A
  // gap above and below adds 10, which makes 183.64.
  EXPECT_DOUBLE_EQ(dock.desiredHeight(), 5 + 168.64 + 2 * 5);
  dock.chooseFirst(true);
  dock.chooseFirst(false);
  // The argument of chooseFirst() speaks of the viewer, the recorded value of the host. For a
  // guest the two are opposite, so true then false is recorded as false then true.
  EXPECT_EQ(session.firstPlayerChoices, (std::vector<bool>{false, true}));
}

TEST_F(ActionDockTest, RevealedAndDeckOrderChoicesGetTheirOwnControls) {
  // The placement options replace the usual confirm button: with a card picked, the dock shows one
  // button for each place on the deck.
  auto revealed = test::sceneChoice("p1", PendingEffectChoiceZone::revealed, "pick");
  revealed.deckPlacementOptions = {"top", "bottom"};
  revealed.targets = {sceneTarget("r1"), sceneTarget("r2")};
  open(revealed, {test::sceneHint(GameActionType::endTurn)});
  EXPECT_EQ(kinds(resolve(room(), {"r1"})), (std::vector<Kind>{Kind::deckOrderTop, Kind::deckOrderBottom}));
  EXPECT_TRUE(resolve(room(), {}).empty()) << "nothing to pass on a choice that must be answered";
  // Changing the local choice has no effect on the snapshot, which has its own copy, so it must be
  // opened again.
  revealed.optional = true;
  open(revealed, {test::sceneHint(GameActionType::endTurn)});
  EXPECT_EQ(kinds(resolve(room(), {})), std::vector<Kind>{Kind::passRevealedChoice});

  // This deck order choice has no button of its own until the looked cards are being ordered.
  // Before that the dock repeats the label as a status; with the flag set it offers to confirm the
  // order.
  auto lifeToTop = test::sceneChoice("p2", PendingEffectChoiceZone::deckOrder, "lifeToTopDeck");
  lifeToTop.label = "Choose a Life card to put on top of your deck.";
  open(lifeToTop, {test::sceneHint(GameActionType::endTurn)});
  const auto items = resolve(room());
  ASSERT_EQ(kinds(items), std::vector<Kind>{Kind::status});
  EXPECT_EQ(items[0].text, lifeToTop.label);
  EXPECT_EQ(kinds(resolve(room(), {}, false, true)), std::vector<Kind>{Kind::validateLookedDeckOrder});
}

TEST_F(ActionDockTest, EveryKindOfChoiceSaysWhatToChooseAboveItsControls) {
  using Zone = PendingEffectChoiceZone;
  for (const Zone zone : {Zone::field, Zone::fieldOrDon, Zone::hand, Zone::handOrField, Zone::handOrTrash, Zone::life,
                          Zone::trash, Zone::donAttach, Zone::donActive, Zone::donMinus, Zone::donDeck, Zone::deckTop,
                          Zone::deckSearch, Zone::revealed, Zone::deckOrder, Zone::deckDraw, Zone::deckLook,
                          Zone::effectMode}) {
    SCOPED_TRACE(std::string(engine::enumName(zone)));
    // The target and the optional flag are the same for all zones, so a zone without a prompt
    // would fail because of the zone itself. The trace above names it.
    auto choice = test::sceneChoice("p1", zone, "pick");
    choice.targets = {sceneTarget("c1")};
    choice.optional = true;
    open(choice, {test::sceneHint(GameActionType::endTurn)});
    // No label has been set by this loop yet, so the prompt has to come from somewhere else and
    // may not be an empty text.
    const auto unlabelled = SceneActionDockPresentation::resolve(false, *controller, {}, 0, 0, false, room(),
                                                                 *controller->viewModel());
    ASSERT_TRUE(unlabelled.prompt().has_value());
    EXPECT_FALSE(unlabelled.prompt()->empty());

    // The spaces at both ends are there to be trimmed; the inner text must come through unchanged.
    choice.label = "  K.O. up to 1 of your opponent's Characters.  ";
    open(choice, {test::sceneHint(GameActionType::endTurn)});
    const auto labelled = SceneActionDockPresentation::resolve(false, *controller, {}, 0, 0, false, room(),
                                                               *controller->viewModel());
    EXPECT_EQ(labelled.prompt(), "K.O. up to 1 of your opponent's Characters.");
    // The dock draws the prompt first, as a status line, and keeps the choice's own items.
    const auto shown = labelled.shownItems();
    ASSERT_EQ(shown.size(), labelled.items().size() + 1);
    EXPECT_EQ(shown.front().kind, Kind::status);
    EXPECT_EQ(shown.front().text, labelled.prompt());
    // The heights count the prompt row too. If they covered the items alone, the dock would be
    // measured one row too short.
    EXPECT_EQ(labelled.estimatedItemHeights(4).size(), shown.size());
  }
}

TEST_F(ActionDockTest, TheOpeningHandAndALifeTriggerSayWhatIsDecided) {
  open(std::nullopt, {test::sceneHint(GameActionType::keepOpeningHand), test::sceneHint(GameActionType::takeMulligan)});
  EXPECT_EQ(sceneDecisionPrompt(*controller->viewModel()), "Opening hand of me name");

  // The viewer is the defender, so the Trigger step is theirs to decide. The same snapshot is
  // reused in the loop with its sequence raised on each pass, so the second state is newer than
  // the first.
  auto snapshot = *session.currentSnapshot;
  snapshot.view.combat = engine::CombatState{.attackerPlayerId = "them",
                                             .defenderPlayerId = "me",
                                             .attackerInstanceId = "them-leader",
                                             .targetInstanceId = "me-leader",
                                             .targetIsLeader = true,
                                             .step = engine::CombatStep::trigger};
  auto activate = test::sceneHint(GameActionType::resolvePendingEffect);
  activate.label = "Activate Trigger";
  auto decline = test::sceneHint(GameActionType::declinePendingEffect);
  decline.label = "Add to hand";
  // A Life card without a Trigger offers only the hand, and the prompt says no more than that.
  for (const bool hasTrigger : {true, false}) {
    snapshot.legalActions = hasTrigger ? std::vector<engine::GameActionHint>{activate, decline}
                                       : std::vector<engine::GameActionHint>{decline};
    snapshot.serverActionSequence += 1;
    session.currentSnapshot = snapshot;
    session.changed();
    const auto prompt = sceneDecisionPrompt(*controller->viewModel());
    ASSERT_TRUE(prompt.has_value());
    // Compares two truths at once: the word must be present when the Trigger can be activated and
    // absent when it cannot.
    EXPECT_EQ(prompt->find("Trigger") != std::string::npos, hasTrigger) << *prompt;
    EXPECT_NE(prompt->find("hand"), std::string::npos) << *prompt;
  }

  // open() keeps the combat, which is still at its Trigger step. The prompt must vanish all the
  // same, since the legal actions no longer hold that decision.
  open(std::nullopt, {test::sceneHint(GameActionType::endTurn)});
  EXPECT_FALSE(sceneDecisionPrompt(*controller->viewModel()).has_value());
  EXPECT_FALSE(SceneActionDockPresentation::resolve(false, *controller, {}, 0, 0, false, room(), *controller->viewModel())
                   .prompt()
                   .has_value());
}

TEST_F(ActionDockTest, AMoveOfAttachedDonPassesConfirmsOneOrWaits) {
  // Two DON may be moved to c2. The dock follows the number picked: none offers to pass, one
  // offers to go on with that one, and two leave nothing to confirm.
  auto move = test::sceneChoice("p1", PendingEffectChoiceZone::donAttach, "receiver");
  move.maxSelections = 2;
  move.validDonIds = {"me:don:B", "me:don:A"};
  move.targets = {sceneTarget("c2")};
  open(move, {test::sceneHint(GameActionType::endTurn)});
  EXPECT_EQ(kinds(resolve(room())), std::vector<Kind>{Kind::passDonAttach});
  const SceneSelectableRef donA{.kind = SceneSelectableKind::don, .zone = SceneSelectableZone::ownDon,
                                .instanceId = "me:don:A"};
  controller->handlePrimarySelection(donA);
  EXPECT_EQ(kinds(resolve(room())), std::vector<Kind>{Kind::selectOneAttachedDon});
  controller->handlePrimarySelection({.kind = SceneSelectableKind::don, .zone = SceneSelectableZone::ownDon,
                                      .instanceId = "me:don:B"});
  // The second pick reaches maxSelections, so the controller moves on by itself to the receiver.
  // That is picked on the table, which is why the dock is empty.
  ASSERT_TRUE(controller->pendingMoveAttachedDonSelectingTarget());
  EXPECT_TRUE(resolve(room()).empty());
}

TEST_F(ActionDockTest, DockHeightsAndRowWidths) {
  // The gap is 8 percent of the card width, about 7.96.
  const double g = 0.08 * 99.46;
  // With no rows even the outer gaps are dropped, so an empty dock takes no room.
  EXPECT_DOUBLE_EQ(sceneActionDockDesiredHeight({}, g, false), 0);
  // Stacked rows add up: 216.64 for the three, two gaps between them and two outside, about
  // 248.47.
  EXPECT_DOUBLE_EQ(sceneActionDockDesiredHeight({84.32, 48, 84.32}, g, false), 84.32 * 2 + 48 + 2 * g + 2 * g);
  // Side by side the tallest row alone counts, plus the two outer gaps, about 100.23.
  EXPECT_DOUBLE_EQ(sceneActionDockDesiredHeight({84.32, 48}, g, true), 84.32 + 2 * g);
  // Four items are still sized as three columns: (900 - 15.91) / 3 is about 294.7, so the fourth
  // lies past the given width.
  EXPECT_DOUBLE_EQ(sceneActionDockHorizontalItemWidth(900, g, 4), (900 - 2 * g) / 3);
  // Three columns in 200 would give about 61, so the minimum of 112 applies.
  EXPECT_DOUBLE_EQ(sceneActionDockHorizontalItemWidth(200, g, 4), 112);
  EXPECT_DOUBLE_EQ(sceneActionDockHorizontalItemWidth(500, g, 1), 500);

  open(std::nullopt, {test::sceneHint(GameActionType::endTurn)});
  const SceneTableFit fit{.cardSize = {99.46, 138.25}};
  EXPECT_EQ(sceneActionDockEstimatedItemHeights(targeting(), room(), false, fit), std::vector<double>{84.32});
}

// Starts with a dock that has an end turn row ready to be held. Time moves by advance() alone, so
// the moment a hold becomes full can be tested to the millisecond.
class HoldToEndTurnTest : public ActionDockTest {
 protected:
  HoldToEndTurnTest() {
    open(std::nullopt, {test::sceneHint(GameActionType::endTurn)});
    dock.setInput({.targeting = targeting(), .room = room(), .gap = 8});
  }

  // Finds the end turn row and asks the dock for its hold button by the row's key. Null means that
  // no such row is shown. Asking again after a rebuild tells whether the dock kept the same
  // button.
  SceneHoldEndTurnModel* hold() {
    for (const auto& entry : dock.dockItems()) {
      if (entry.button && sceneIsHoldToEndTurn(*entry.button)) {
        return dock.holdButton(QString::fromStdString(entry.button->dockKey()));
      }
    }
    return nullptr;
  }

  // Counts one action type instead of reading the size of the list, so other submissions could not
  // disturb the result.
  std::size_t endTurns() const {
    return static_cast<std::size_t>(std::count_if(session.submitted.begin(), session.submitted.end(),
                                                  [](const auto& a) { return a.type == GameActionType::endTurn; }));
  }

  // Its initializer reads the controller, which works because the base fixture's constructor has
  // already run. The constructor body above comes after it and can give it input.
  SceneActionDockModel dock{*controller, scheduler};
};

TEST_F(HoldToEndTurnTest, AShortHoldShrinksBackAndSubmitsNothing) {
  auto* button = hold();
  ASSERT_NE(button, nullptr);
  button->press();
  // The bar empties at the speed it fills: 400 of 700 ms gives 4/7 and takes 400 ms to run out.
  // After 200 ms it is at 2/7, and 300 ms more pass the end and must stop at zero.
  scheduler.advance(400ms);
  button->release();
  EXPECT_NEAR(button->value(), 4.0 / 7, 1e-6);
  EXPECT_EQ(button->targetValue(), 0);
  EXPECT_EQ(button->remainingMs(), 400);
  scheduler.advance(200ms);
  EXPECT_NEAR(button->value(), 2.0 / 7, 1e-6);
  scheduler.advance(300ms);
  EXPECT_EQ(button->value(), 0);
  EXPECT_EQ(endTurns(), 0u);
  // A tap is a hold of no length.
  button->press();
  button->release();
  // Longer than a full hold, so a timer left running by the tap would have submitted by now.
  scheduler.advance(1s);
  EXPECT_EQ(endTurns(), 0u);
  // Pressing the row itself does nothing either.
  dock.press(QString::fromStdString(SceneActionButton::forHint(test::sceneHint(GameActionType::endTurn),
                                                               SceneActionFamily::flow).dockKey()));
  // dock.press() is the path of ordinary rows; for this key it must leave the turn alone, or the
  // hold could be skipped.
  EXPECT_EQ(endTurns(), 0u);
}

TEST_F(HoldToEndTurnTest, AFullHoldSubmitsOnceAndASecondHoldDoesNothing) {
  auto* button = hold();
  ASSERT_NE(button, nullptr);
  button->press();
  // One millisecond short of full, to fix the exact boundary. The submission then comes at 700 ms
  // while the button is still down, not at the release.
  scheduler.advance(699ms);
  EXPECT_EQ(endTurns(), 0u);
  scheduler.advance(1ms);
  EXPECT_EQ(endTurns(), 1u);
  button->release();
  EXPECT_TRUE(button->confirmed());
  button->press();
  scheduler.advance(1s);
  EXPECT_EQ(endTurns(), 1u);
}

TEST_F(HoldToEndTurnTest, ARefusedOrRejectedEndTurnCanBeHeldAgain) {
  auto* button = hold();
  ASSERT_NE(button, nullptr);
  // With a refusal set the session takes nothing, so there is no action to confirm and the button
  // must stay free for another try.
  session.refusal = "The server is not reachable.";
  button->press();
  scheduler.advance(700ms);
  button->release();
  EXPECT_EQ(endTurns(), 0u);
  EXPECT_FALSE(button->confirmed());

  session.refusal.reset();
  button->press();
  scheduler.advance(700ms);
  button->release();
  ASSERT_EQ(endTurns(), 1u);
  ASSERT_TRUE(button->confirmed());

  // The server rejects it: the next build sees the rejection of that very action.
  session.rejected = test::sceneAck(*button->confirmedActionId(), GameActionType::endTurn, 8);
  // The rejection carries the id of the confirmed action. The dock learns of it when it gets new
  // input, and then drops the confirmation.
  dock.setInput({.targeting = targeting(), .room = room(), .gap = 8});
  ASSERT_EQ(hold(), button) << "the same key keeps the same button";
  EXPECT_FALSE(button->confirmed());
  button->press();
  scheduler.advance(700ms);
  EXPECT_EQ(endTurns(), 2u);
}

TEST_F(HoldToEndTurnTest, ANewSnapshotClearsTheConfirmation) {
  auto* button = hold();
  button->press();
  scheduler.advance(700ms);
  ASSERT_TRUE(button->confirmed());
  // Here nothing was rejected: the newer snapshot alone makes the old confirmation out of date.
  // The dock still needs the new input to see it.
  open(std::nullopt, {test::sceneHint(GameActionType::endTurn)});
  dock.setInput({.targeting = targeting(), .room = room(), .gap = 8});
  EXPECT_FALSE(button->confirmed());
  EXPECT_EQ(button->value(), 0);
}

TEST(SceneSelectorChoice, KeepsItsPickForTheSameEffectAndResetsOnANewOne) {
  SceneSelectorChoice cost;
  // With no pick yet the first option is taken. Then "c" is chosen, and the empty and unknown ids
  // after it must be ignored, so the next update for e1 still gives "c".
  EXPECT_EQ(cost.update("e1", {"a", "b", "c"}, false), "a");
  cost.select("c", {"a", "b", "c"});
  cost.select("", {"a", "b", "c"});
  cost.select("zz", {"a", "b", "c"});
  EXPECT_EQ(cost.update("e1", {"a", "b", "c"}, false), "c");
  // The options are the same but the effect is new, so the pick made for e1 must not carry over.
  EXPECT_EQ(cost.update("e2", {"a", "b", "c"}, false), "a");
  cost.select("b", {"a", "b", "c"});
  EXPECT_EQ(cost.update("e2", {"a", "c"}, false), "a") << "a pick no longer offered starts over";
  // Without an effect there is nothing to select, and the answer is no value rather than an empty
  // id.
  EXPECT_EQ(cost.update(std::nullopt, {}, false), std::nullopt);

  SceneSelectorChoice look;
  // The last argument turns the starting pick from the first option to the last one, here "3".
  EXPECT_EQ(look.update("e1", {"1", "2", "3"}, true), "3");
}

TEST_F(ActionDockTest, TheDeckLookSelectorPreselectsTheLargestCountAndAnswersWithThePick) {
  auto look = test::sceneChoice("p1", PendingEffectChoiceZone::deckLook, "count");
  look.targets = {sceneTarget("1"), sceneTarget("2"), sceneTarget("3")};
  open(look);
  SceneActionDockModel dock(*controller, scheduler);
  dock.setInput({.targeting = targeting(), .room = room(), .gap = 8});
  int row = -1;
  // The row is searched for because a prompt row can stand before it, so its index is not fixed.
  for (int i = 0; i < dock.items()->count(); ++i) {
    if (dock.items()->row(i).value("selector").toBool()) row = i;
  }
  ASSERT_GE(row, 0);
  // This is a copy of the row taken before the pick. Its key stays usable, but the selected id has
  // to be read from the items again after selectOption().
  const QVariantMap entry = dock.items()->row(row);
  EXPECT_EQ(entry.value("selectorKey").toString(), "game-scene-deck-look-count-selector");
  EXPECT_EQ(entry.value("controlKey").toString(), "game-scene-action-look-deck");
  EXPECT_EQ(entry.value("selectedId").toString(), "3");
  dock.selectOption(entry.value("key").toString(), "2");
  EXPECT_EQ(dock.items()->row(row).value("selectedId").toString(), "2");
  dock.press(entry.value("key").toString());
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(session.submitted.back().type, GameActionType::resolvePendingEffect);
}

TEST_F(ActionDockTest, TheCardActionsFooterClosesTheDialogAndPlaysTheShownCard) {
  open(std::nullopt, {test::sceneHint(GameActionType::playCard, "h1"), test::sceneHint(GameActionType::endTurn)});
  ASSERT_TRUE(controller->selectHandCard("h1"));
  SceneCardPreviewDialogModel dialog;
  SceneSelectedCardActions actions;
  actions.setDialog(&dialog);
  {
    // The targeting ends with this block, before show() is called. The test thus needs
    // setTargeting() to keep what it wants to use later and not the pointer.
    const auto current = targeting();
    actions.setTargeting(&current);
  }
  SceneActionDockModel dock(*controller, scheduler);
  dock.setCardActions(&actions, &dialog);
  ASSERT_TRUE(actions.show("h1"));
  const auto rows = dock.cardActionRows();
  // The end turn hint is legal too, but the footer lists what can be done with the shown card, so
  // one row is expected.
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].toMap().value("controlKey").toString(), "game-scene-play-selected");
  // The selection moves on before the press; the shown card is played all the same.
  controller->clearSelection();
  dock.pressCardAction(rows[0].toMap().value("key").toString());
  EXPECT_FALSE(dialog.open());
  ASSERT_EQ(session.submitted.size(), 1u);
  EXPECT_EQ(session.submitted.back().type, GameActionType::playCard);
  EXPECT_EQ(session.submitted.back().cardInstanceId, "h1");
}

// A French player's dock names the card of a pending effect as the French card catalogue
// does, and names it anew as soon as the catalogue in use changes.
TEST_F(ActionDockTest, ACardIsNamedAsTheCatalogueOfTheLanguageShownAndRenamedWhenItChanges) {
  // The label is translated as a pattern and the card name is put into {card} afterwards, so the
  // sentence and the name come from two different catalogues.
  test::FrenchCatalogue french(R"({"Resolve {card}":{"fr":"Résoudre {card}"}})");
  auto& names = cards::ShownCardNames::instance();
  // Builds a catalogue of one card. The id stays the same between calls and the name changes, so a
  // new label can come from nothing but the new catalogue.
  const auto catalogue = [](const char* name) {
    return std::make_shared<const std::vector<cards::TidewakeCardPtr>>(
        std::vector<cards::TidewakeCardPtr>{test::makeCard({.id = "TW03-001", .name = name})});
  };
  names.setCards(QStringLiteral("fr"), catalogue("Selka Cordière"));
  auto resolveHint = test::sceneHint(GameActionType::resolvePendingEffect);
  // The label names the ability, whose key begins with the card id in lower case. The dock has to
  // find TW03-001 from it to show a name.
  resolveHint.label = "Resolve tw03-001-main-sacrifice";
  resolveHint.abilityKey = "tw03-001-main-sacrifice";
  open(std::nullopt, {resolveHint});
  SceneActionDockModel dock(*controller, scheduler);
  dock.setInput({.targeting = targeting(), .room = room(), .gap = 8});
  // Reads the rows anew on each call, so the second check sees the dock's present labels and not
  // those of the first.
  const auto labels = [&] {
    QStringList all;
    for (int i = 0; i < dock.items()->count(); ++i) all << dock.items()->row(i).value("label").toString();
    return all;
  };
  EXPECT_TRUE(labels().contains(QString::fromUtf8("Résoudre Selka Cordière"))) << labels().join(", ").toStdString();

  // No new input is given to the dock after this, so it has to notice the change of catalogue by
  // itself.
  names.setCards(QStringLiteral("fr"), catalogue("Selka la Cordière"));
  EXPECT_TRUE(labels().contains(QString::fromUtf8("Résoudre Selka la Cordière"))) << labels().join(", ").toStdString();

  // The shown names are one shared object for the whole process. Putting back the repository's
  // cards keeps the French names out of the tests that run later.
  auto& repository = cards::CardRepository::shared();
  names.setCards(repository.activeLanguage(), repository.activeCards());
}

TEST(SceneFirstPlayerChoice, TheSeriesChooserElseTheHostChooses) {
  protocol::OnlineRoomView waiting;
  waiting.hostPlayerId = "host";
  waiting.guestPlayerId = "guest";
  waiting.waitingForHostFirstPlayerChoice = true;
  // Without a series the host decides, and the answer depends on who is looking.
  EXPECT_TRUE(sceneFirstPlayerChoice("host", waiting).viewerChooses);
  EXPECT_FALSE(sceneFirstPlayerChoice("guest", waiting).viewerChooses);
  waiting.rankedSeries = protocol::OnlineRankedSeriesView{.firstPlayerChooserId = "guest"};
  const auto guest = sceneFirstPlayerChoice("guest", waiting);
  EXPECT_TRUE(guest.viewerChooses);
  // When the guest chooses and goes first, the host does not start. This is the turn from the
  // viewer's side to the host's that the dock sends on.
  EXPECT_FALSE(guest.hostStartsWhenViewerGoesFirst());
  EXPECT_FALSE(sceneFirstPlayerChoice("host", waiting).viewerChooses);

  protocol::OnlineRoomView alone;
  alone.hostPlayerId = "host";
  EXPECT_EQ(sceneRoomWaitingText(alone), "Waiting for a second player.");
  // The guest is seated in this room, so the text speaks of the match and not of a missing player.
  EXPECT_EQ(sceneRoomWaitingText(waiting), "Waiting for the match to start.");
  EXPECT_EQ(sceneRoomDockContent(waiting), SceneRoomDockContent::firstPlayerChoice);
  // The wait for the first player is still set, so this shows that a closed room goes before it.
  waiting.closed = true;
  EXPECT_EQ(sceneRoomDockContent(waiting), SceneRoomDockContent::backToHome);
}

}  // namespace scene_action_dock_test
}  // namespace zelk::online::game_scene::views
