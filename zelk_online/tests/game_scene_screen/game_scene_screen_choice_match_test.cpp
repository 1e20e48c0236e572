/*
 * Plays whole local matches on the two-seat table without a window and checks that pending
 * effects, trash choices and looked-at cards can be answered there. Decks are put together from
 * pool cards, plain bodies and copied abilities so that these situations come up. One fixture
 * takes a single decision per step for whichever seat is on show, through taps, dock buttons and
 * choice flows, until the match ends. The other steers two narrower decks to one trash choice and
 * then follows the trash viewer. After each action the scheduler has to be settled, and the
 * visible seat looked up again, before anything is read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "cards/zelk_card_registry.h"
#include "game_scene/screen/game_scene_screen.h"
#include "game_scene/screen/game_scene_screen_choice.h"
#include "game_scene/screen/local_self_dual_scene_host.h"
#include "support/game_scene_screen_fakes.h"
#include "support/scene_choice_cards.h"
#include "support/scene_choice_dock.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_choice_match_test {

using engine::GameActionType;
using engine::PendingEffectChoiceZone;
using test::plainBody;
using test::poolCard;
using test::withAbility;

// Two plain bodies of the pool look at the deck and pick from the trash; the third carries
// the end-of-turn draw of a pool Character as it is. The Leader of the pool answers an
// opponent's attack.
struct ChoiceDecks {
  protocol::OnlineDeckSubmission ada;
  protocol::OnlineDeckSubmission bo;
  // Empty when the decks could be built. Otherwise it names what the pool lacks, and the two decks
  // are not complete.
  std::string missing;
};

// The first pool card whose first ability is plain (no cost, no condition), in the window and
// of the kind asked: the match needs a Leader that may raise power on the opponent's attack
// and a lasting power ability to copy.
const engine::CardDefinition& firstPoolCardWith(engine::CardType type, engine::AbilityWindow window, bool optional) {
  for (const auto& [id, card] : engine::ZelkCardRegistry::nativeDefinitions()) {
    if (card->type != type || card->abilities.empty()) continue;
    const auto& ability = card->abilities[0];
    if (ability.window == window && ability.optional == optional && ability.costs.empty() &&
        ability.conditions.empty() && ability.effects[0].type == engine::EffectType::modifierEffect &&
        ability.effects[0].modifierKind == engine::EffectModifierKind::power) {
      return *card;
    }
  }
  // Reached when no pool card fits: one fixed card is asked for instead, whatever type or window
  // the caller wanted.
  return poolCard("TW01-004");
}

const engine::CardDefinition& guardLeader() {
  // The ability has to be optional, so that the defending player can leave it unused and go on to
  // Block or Counter.
  return firstPoolCardWith(engine::CardType::leader, engine::AbilityWindow::onOpponentAttack, true);
}

ChoiceDecks choiceDecks() {
  ChoiceDecks decks;
  const engine::CardDefinition& leader = guardLeader();
  const engine::CardDefinition& dusk =
      firstPoolCardWith(engine::CardType::character, engine::AbilityWindow::staticAbility, false);
  // Gives null when the pool has no plain Character for this Leader, so it must be checked before
  // the cards below are built on it.
  const engine::CardDefinition* body = plainBody(leader);
  if (body == nullptr) {
    decks.missing = "a plain Character in the Leader's colours";
    return decks;
  }
  const auto look = test::plainLookCard(*body);
  const auto salvage = test::plainSalvageCard(*body);
  auto duskAbility = dusk.abilities[0];
  // The third card is the plain body with a copy of the first ability of the card found above; the
  // pool's own definition stays as it is.
  const auto evening = withAbility(*body, "PLAIN-DUSK", duskAbility);

  decks.ada.displayName = "Ada";
  decks.ada.deckName = "Ada's deck";
  decks.ada.leaderId = leader.id;
  decks.ada.cardDefinitions = {leader, look, salvage, evening, *body};
  std::vector<std::string> main;
  // Fills the deck to 50 cards in rounds of five. Ten rounds give 10 look, 10 salvage and 10 plain
  // cards, and 20 of the evening card because it appears twice in a round.
  for (int i = 0; main.size() < 50; ++i) {
    const std::string* const ids[] = {&look.id, &evening.id, &salvage.id, &body->id, &evening.id};
    main.push_back(*ids[i % 5]);
  }
  decks.ada.mainDeckIds = engine::ImmutableList<std::string>(main);

  // Bo's Leader takes the colours of the body, so the same plain Character fits his deck too.
  decks.bo = test::singleCardDeck("Bo", test::plainLeader("PLAIN-L-Bo", "Bo Captain", body->colors), *body);
  return decks;
}

// What the match reached and answered through the table's entry points and the dock.
struct Reached {
  // Counts steps, not separate packets: one packet that is picked from in one step and validated
  // in the next adds 2.
  int deckPackets = 0;
  int trashChoices = 0;
  int passedEffectGroups = 0;
  int counteredEffectGroups = 0;
  int counterStrips = 0;
  int attacks = 0;
};

// A local match of two decks on the two-seat table, without a window.
class LocalSeatsTest : public ::testing::Test {
 protected:
  // The screen is shown and drawn once before the first player is chosen, so the match starts with
  // the table already in place. The session must outlive the screen, which gets only a raw pointer
  // to it.
  void start(const protocol::OnlineDeckSubmission& ada, const protocol::OnlineDeckSubmission& bo) {
    local = std::make_unique<battle::LocalSelfGameSession>(scheduler, ada, bo, "crimson", false);
    GameSceneScreenParams params;
    params.session = local.get();
    params.safetyService = &safety;
    screen = std::make_unique<GameSceneScreen>(std::move(params), environment);
    screen->show();
    scheduler.renderFrame();
    local->chooseFirstPlayer(true);
    settle();
  }

  void settle() {
    // Queued work runs first and the frame is drawn after it, so the view models and docks read
    // next reflect the last action.
    scheduler.runNextTurns();
    scheduler.renderFrame();
  }

  // Follows the seat on show, which can change whenever the other player has to decide. A
  // reference kept from before settle() may therefore be the wrong seat.
  GameSceneScreen& seat() {
    auto& host = *screen->localSelfDualSceneHost();
    return host.seat(host.visibleIndex());
  }

  // The order of these members matters: the environment is built on the scheduler, and the screen,
  // being last, is destroyed before the session, safety fake and environment it uses.
  test::ManualScheduler scheduler;
  test::FakeScreenEnvironment environment{scheduler};
  test::FakeSceneSafety safety;
  std::unique_ptr<battle::LocalSelfGameSession> local;
  std::unique_ptr<GameSceneScreen> screen;
};

class ChoiceMatchTest : public LocalSeatsTest {
 protected:
  void SetUp() override {
    decks = choiceDecks();
    // A fatal failure here makes gtest skip the test body, so no match is started with incomplete
    // decks.
    ASSERT_TRUE(decks.missing.empty()) << "the pool holds no " << decks.missing;
    start(decks.ada, decks.bo);
  }

  // Takes the first hint of the type that passes the filter; the default filter accepts all. An
  // empty result means the action is not legal now.
  static std::optional<engine::GameActionHint> hintOf(
      const std::vector<engine::GameActionHint>& hints, GameActionType type,
      const std::function<bool(const engine::GameActionHint&)>& fits = [](const auto&) { return true; }) {
    for (const auto& hint : hints) {
      if (hint.type == type && fits(hint)) return hint;
    }
    return std::nullopt;
  }

  static bool contains(const std::vector<std::string>& labels, const std::string& label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
  }

  // The pick from the trash first, once the trash has something to pick; then any other card.
  static std::optional<engine::GameActionHint> playHint(const SceneViewModel& model,
                                                       const std::vector<engine::GameActionHint>& hints) {
    const auto cardOf = [&model](const engine::GameActionHint& hint) { return model.self.handCard(hint.cardInstanceId); };
    // With four Characters out nothing more is played, which lets the step go on to attacks and
    // the end of the turn.
    if (model.self.characters.size() >= 4) return std::nullopt;
    if (!model.self.trash.empty()) {
      // The trash pick is tried first, but only with cards in the trash, as it would find nothing
      // to return otherwise.
      if (auto salvage = hintOf(hints, GameActionType::playCard, [&](const auto& hint) {
            return cardOf(hint) != nullptr && cardOf(hint)->cardId == "PLAIN-SALVAGE";
          })) {
        return salvage;
      }
    }
    // With an empty trash the salvage card is held back altogether, even when it is the only
    // playable card.
    return hintOf(hints, GameActionType::playCard, [&](const auto& hint) {
      return cardOf(hint) != nullptr && cardOf(hint)->cardId != "PLAIN-SALVAGE";
    });
  }

  // One decision of the seat on show; false once the match is over.
  bool step(Reached& reached);

  ChoiceDecks decks;
};

// The order of the branches is a priority: effect groups and open choices come first, since the
// match waits on them, then the counter step, then playing, attacking and moving on. One call
// takes one branch. It returns false when the match is finished or no view model exists.
bool ChoiceMatchTest::step(Reached& reached) {
  GameSceneScreen& shown = seat();
  GameSceneController& controller = *shown.controller();
  GameSceneScreenPointer& input = shown.pointerInput();
  GameSceneScreenChoices& flows = shown.pendingChoices();
  // Built anew for each step because the visible seat may have changed since the last one.
  test::SceneChoiceDock dock(shown, scheduler);
  const auto model = controller.viewModel();
  if (!model || model->status == engine::GameStatus::finished) return false;
  const auto presentation = shown.choicePresentation();
  const std::vector<engine::GameActionHint> hints = presentation.viewModel->legalActions.vector();
  const std::vector<std::string> labels = dock.labels();
  const std::string& me = model->viewerPlayerId;
  const auto* choice = model->pendingEffectChoice();
  // Reports whether the hint existed, so calls can be chained: the first legal action is sent and
  // those after it are not tried.
  const auto viaDock = [&](GameActionType type) {
    const auto hint = hintOf(hints, type);
    if (hint) flows.handleDockHint(*hint);
    return hint.has_value();
  };

  if (const auto& group = presentation.deferredTriggeredEffectGroup) {
    if (group->kind == detail::DeferredTriggeredEffectKind::opponentAttack) {
      // Optional effects waiting on an attack must not hide the ordinary defence, so both buttons
      // have to be there. The match then goes on with Counter and leaves the effects unused.
      EXPECT_TRUE(contains(labels, "Block") && contains(labels, "Counter")) << ::testing::PrintToString(labels);
      EXPECT_TRUE(dock.press("Counter"));
      ++reached.counteredEffectGroups;
    } else if (contains(labels, "Pass Effect")) {
      EXPECT_TRUE(dock.press("Pass Effect"));
      ++reached.passedEffectGroups;
    } else {
      // A mandatory effect gives no group button: it is opened from its source card.
      input.handleOwnBoardCardTap(group->effects.front().sourceInstanceId, false);
    }
  } else if (choice != nullptr && (choice->zone == PendingEffectChoiceZone::revealed ||
                                   choice->zone == PendingEffectChoiceZone::deckTop ||
                                   choice->zone == PendingEffectChoiceZone::deckOrder)) {
    // Pick the first card on the revealed strip, then validate, order and place it from the dock.
    if (presentation.deckPacketSelectedIds.empty() && !presentation.deckPacketOrdering &&
        controller.pendingChoiceSelectionIds().empty() && !choice->validInstanceIds().empty()) {
      // Happens once for each packet: as soon as a card is picked or the ordering has begun, the
      // conditions above fail and later steps press buttons instead.
      flows.deckPackets().beginOrderWithSelection(choice->validInstanceIds().front());
    } else if (!dock.press("Validate order") && !dock.press("Bottom") && !dock.press("Top") && !dock.press("Pass")) {
      // Gets here only when none of the four buttons could be pressed. The failure is recorded
      // without stopping, and the pass keeps the match moving.
      ADD_FAILURE() << "a looked-at packet the dock cannot answer: " << ::testing::PrintToString(labels);
      controller.passPendingSelection();
    }
    ++reached.deckPackets;
  } else if (choice != nullptr && choice->zone == PendingEffectChoiceZone::trash) {
    const auto valid = choice->validInstanceIds();
    if (controller.pendingChoiceSelectionIds().empty() && !valid.empty()) {
      // One step picks a card. If the choice is still open at the next step, it is answered with
      // Pass where the dock offers it, else by submitting the prepared selection.
      controller.selectTrashCard(valid.front());
    } else if (!dock.press("Pass")) {
      flows.preparedHand().submitPreparedHandSelection();
    }
    ++reached.trashChoices;
  } else if (choice != nullptr) {
    // Other choices are declined, with a direct pass through the controller when the dock has no
    // such button.
    if (!dock.press("Pass")) controller.passPendingSelection();
  } else if (model->combat && model->combat->defenderPlayerId == me &&
             model->combat->step == engine::CombatStep::counter) {
    std::vector<std::string> cards;
    for (const auto& hint : hints) {
      const auto* card = model->self.handCard(hint.cardInstanceId);
      // The cards with abilities stay in the hand for their own turn.
      if (hint.type == GameActionType::activateCounter && card != nullptr && card->cardId.rfind("PLAIN-", 0) != 0 &&
          cards.size() < 2) {
        cards.push_back(*hint.cardInstanceId);
      }
    }
    for (const auto& id : cards) input.handleHandCardTap(id);
    // The labels have to be read again, because the Counter button depends on the cards just
    // tapped; the list taken at the start of the step is out of date.
    const auto strip = dock.labels();
    const auto submit = std::find_if(strip.begin(), strip.end(), [](const auto& l) { return l.starts_with("Counter +"); });
    if (!cards.empty() && submit != strip.end()) {
      EXPECT_TRUE(dock.press(*submit));
      ++reached.counterStrips;
    } else {
      // With no card to use, or no button for those tapped, the combat simply moves on.
      viaDock(GameActionType::advanceCombat);
    }
  } else if (const auto play = playHint(*model, hints); play && model->activePlayerId == me && !model->combat) {
    flows.handleDockHint(*play);
  } else if (const auto attack = hintOf(hints, GameActionType::declareAttack, [&](const auto& hint) {
               // Only attacks from Leader to Leader are made, so the match heads for its end
               // without trading Characters.
               return hint.cardInstanceId == model->self.leader.instanceId &&
                      hint.targetInstanceId == model->opponent.leader.instanceId;
             })) {
    // An attack takes three moves: tap the attacker, press Attack, tap the target. The button
    // depends on the first tap, and the last one completes the declaration.
    input.handleOwnBoardCardTap(model->self.leader.instanceId, true);
    EXPECT_TRUE(dock.press("Attack")) << ::testing::PrintToString(dock.labels());
    input.handleOpponentBoardCardTap(model->opponent.leader.instanceId, true);
    ++reached.attacks;
  } else if (!viaDock(GameActionType::keepOpeningHand) && !viaDock(GameActionType::advanceCombat) &&
             !viaDock(GameActionType::endTurn) && !viaDock(GameActionType::advancePhase)) {
    // Last resort when none of the usual actions is legal. Ending the turn is tried before
    // advancing the phase, so a turn ends as soon as the rules allow it.
    viaDock(GameActionType::declinePendingEffect);
  }
  // True even if nothing could be sent, so the caller has to limit the number of steps.
  return true;
}

TEST_F(ChoiceMatchTest, ALocalMatchAnswersTriggeredEffectsTrashChoicesAndLookedAtPacketsThroughTheTable) {
  Reached reached;
  bool finished = false;
  // The limit turns a match that no longer moves into a failed check on finished instead of an
  // endless loop.
  for (int i = 0; i < 3000 && !finished; ++i) {
    finished = !step(reached);
    settle();
    ASSERT_TRUE(environment.errors.empty()) << environment.errors.front();
  }
  EXPECT_TRUE(finished);
  // The minimums prove that the match really met these situations; a match that ended without them
  // would fail here.
  EXPECT_GE(reached.deckPackets, 2);
  EXPECT_GE(reached.counteredEffectGroups, 1);
  EXPECT_GE(reached.counterStrips, 1);
  EXPECT_GE(reached.attacks, 3);
}


// Ada plays only copies of the trash pick, Bo plain Characters: Bo's first attack puts Ada's
// Counter card in her trash, and her next copy asks her to pick it back.
class TrashChoiceSeatsTest : public LocalSeatsTest {
 protected:
  void SetUp() override {
    // Ada's Leader borrows only the colours of the guard Leader, and the pool body is then looked
    // up for those colours.
    const auto adaLeader = test::plainLeader("PLAIN-L-Ada", "Ada Captain", guardLeader().colors);
    const auto* body = plainBody(adaLeader);
    ASSERT_NE(body, nullptr);
    start(test::singleCardDeck("Ada", adaLeader, test::plainSalvageCard(*body)),
          test::singleCardDeck("Bo", test::plainLeader("PLAIN-L-Bo", "Bo Captain", body->colors), *body));
  }

  // Finds a seat by its player whether or not it is on show. It throws for an unknown id because
  // there would be no seat to refer to.
  GameSceneScreen& seatOf(const std::string& playerId) {
    auto& host = *screen->localSelfDualSceneHost();
    for (std::size_t index = 0; index < host.seatCount(); ++index) {
      if (host.playerView(index).playerId() == playerId) return host.seat(index);
    }
    throw std::runtime_error("no seat for " + playerId);
  }
};

TEST_F(TrashChoiceSeatsTest, OnlyTheResolvingSeatOpensItsTrashForTheChoiceAndClosesItOnceAnswered) {
  bool attacked = false;
  bool countered = false;
  // Holds a copy, not a pointer into the view model, since later steps bring new models.
  std::optional<engine::PendingEffectChoiceView> choice;
  for (int step = 0; step < 120 && !choice; ++step) {
    GameSceneController& controller = *seat().controller();
    const auto model = controller.viewModel();
    ASSERT_TRUE(model);
    // Without a filter the std::function is empty, and the test on fits lets the first hint of the
    // type through.
    const auto hint = [&](GameActionType type, const std::function<bool(const engine::GameActionHint&)>& fits = {}) {
      for (const auto& candidate : model->legalActions) {
        if (candidate.type == type && (!fits || fits(candidate))) return std::optional(candidate);
      }
      return std::optional<engine::GameActionHint>();
    };
    std::optional<engine::GameActionHint> next;
    const bool ada = model->viewerPlayerId == local->hostPlayerId();
    // Ada holds her cards back until turn 3 and until something lies in her trash, so that the
    // copy she plays has a card to pick.
    if (ada && model->turnNumber >= 3 && !model->self.trash.empty() && !model->combat) {
      next = hint(GameActionType::playCard);
    } else if (!ada && !attacked) {
      next = hint(GameActionType::declareAttack, [](const auto& h) { return h.targetIsLeader; });
      // Set only if the action was legal, so Bo tries again at later steps until he has attacked
      // once. The counter flag below works the same way for Ada.
      attacked = next.has_value();
    } else if (ada && !countered) {
      next = hint(GameActionType::activateCounter, [](const auto& h) { return h.cardInstanceId.has_value(); });
      countered = next.has_value();
    }
    // Used when no special move was found, first legal action first. Unlike the other match,
    // phases are advanced before the turn is ended.
    for (const auto type : {GameActionType::keepOpeningHand, GameActionType::advanceCombat,
                            GameActionType::advancePhase, GameActionType::endTurn}) {
      if (!next) next = hint(type);
    }
    ASSERT_TRUE(next.has_value()) << "no way on at step " << step;
    // An empty result counts as a refused action and stops the test at once.
    ASSERT_FALSE(controller.submitHint(*next).empty());
    settle();
    ASSERT_TRUE(environment.errors.empty()) << environment.errors.front();
    // Looked up again after settling, because the action may have handed the table to the other
    // seat.
    const auto now = seat().controller()->viewModel();
    const auto* pending = now->pendingEffectChoice();
    if (pending != nullptr && pending->zone == PendingEffectChoiceZone::trash) choice = *pending;
  }
  ASSERT_TRUE(choice.has_value()) << "the match reached no trash choice";
  // Both values are taken while the choice is open; they are needed to compare the viewer now and
  // to find the card in the hand afterwards.
  const std::string effectId = choice->pendingEffectId;
  const std::string card = choice->validInstanceIds().front();

  // Ada's seat shows her own trash as the choice's fixed grid; Bo's seat opens nothing.
  GameSceneScreen& ada = seatOf(local->hostPlayerId());
  ASSERT_EQ(&seat(), &ada);
  // A reference to the live state, so the checks on open further down see each later change.
  const auto& state = ada.pendingChoices().trashViewer().state();
  EXPECT_TRUE(state.open);
  EXPECT_FALSE(state.showsOpponent);
  EXPECT_TRUE(state.openedForPendingChoice);
  EXPECT_EQ(state.pendingEffectId, effectId);
  EXPECT_TRUE(ada.choicePresentation().trashViewer.open);
  // The choice belongs to one player, so the other seat must not open a viewer although both seats
  // follow the same match.
  EXPECT_FALSE(seatOf(local->guestPlayerId()).pendingChoices().trashViewer().state().open);

  // The viewer stays open until the choice is answered, then closes by itself.
  ada.pendingChoices().trashViewer().close();
  // The close request has no effect as long as the choice is unanswered.
  EXPECT_TRUE(state.open);
  ada.controller()->selectTrashCard(card);
  settle();
  // Picking the card may already answer the choice. If it is still open, the selection has to be
  // submitted, and the checks below hold for both ways.
  if (ada.controller()->viewModel()->pendingEffectChoice() != nullptr) {
    ada.pendingChoices().preparedHand().submitPreparedHandSelection();
    settle();
  }
  // The same card instance is back in the hand, which proves that the effect was resolved and the
  // viewer did not merely close.
  EXPECT_NE(ada.controller()->viewModel()->self.handCard(card), nullptr);
  EXPECT_FALSE(state.open);
}
}  // namespace game_scene_screen_choice_match_test
}  // namespace zelk::online::game_scene
