#include <gtest/gtest.h>

#include <algorithm>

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
  std::string missing;
};

ChoiceDecks choiceDecks() {
  ChoiceDecks decks;
  const engine::CardDefinition& leader = poolCard("TW01-004");
  const engine::CardDefinition& dusk = poolCard("TW01-075");
  const engine::CardDefinition* body = plainBody(leader);
  if (body == nullptr) {
    decks.missing = "a plain Character in the Leader's colours";
    return decks;
  }
  const auto look = test::plainLookCard(*body);
  const auto salvage = test::plainSalvageCard(*body);
  auto duskAbility = dusk.abilities[0];
  const auto evening = withAbility(*body, "PLAIN-DUSK", duskAbility);

  decks.ada.displayName = "Ada";
  decks.ada.deckName = "Ada's deck";
  decks.ada.leaderId = leader.id;
  decks.ada.cardDefinitions = {leader, look, salvage, evening, *body};
  std::vector<std::string> main;
  for (int i = 0; main.size() < 50; ++i) {
    const std::string* const ids[] = {&look.id, &evening.id, &salvage.id, &body->id, &evening.id};
    main.push_back(*ids[i % 5]);
  }
  decks.ada.mainDeckIds = engine::ImmutableList<std::string>(main);

  decks.bo = test::singleCardDeck("Bo", test::plainLeader("PLAIN-L-Bo", "Bo Captain", body->colors), *body);
  return decks;
}

// What the match reached and answered through the table's entry points and the dock.
struct Reached {
  int deckPackets = 0;
  int trashChoices = 0;
  int passedEffectGroups = 0;
  int counteredEffectGroups = 0;
  int counterStrips = 0;
  int attacks = 0;
};

class ChoiceMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    decks = choiceDecks();
    ASSERT_TRUE(decks.missing.empty()) << "the pool holds no " << decks.missing;
    local = std::make_unique<battle::LocalSelfGameSession>(scheduler, decks.ada, decks.bo, "crimson", false);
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
    scheduler.runNextTurns();
    scheduler.renderFrame();
  }

  GameSceneScreen& seat() {
    auto& host = *screen->localSelfDualSceneHost();
    return host.seat(host.visibleIndex());
  }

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
    if (model.self.characters.size() >= 4) return std::nullopt;
    if (!model.self.trash.empty()) {
      if (auto salvage = hintOf(hints, GameActionType::playCard, [&](const auto& hint) {
            return cardOf(hint) != nullptr && cardOf(hint)->cardId == "PLAIN-SALVAGE";
          })) {
        return salvage;
      }
    }
    return hintOf(hints, GameActionType::playCard, [&](const auto& hint) {
      return cardOf(hint) != nullptr && cardOf(hint)->cardId != "PLAIN-SALVAGE";
    });
  }

  // One decision of the seat on show; false once the match is over.
  bool step(Reached& reached);

  test::ManualScheduler scheduler;
  test::FakeScreenEnvironment environment{scheduler};
  test::FakeSceneSafety safety;
  ChoiceDecks decks;
  std::unique_ptr<battle::LocalSelfGameSession> local;
  std::unique_ptr<GameSceneScreen> screen;
};

bool ChoiceMatchTest::step(Reached& reached) {
  GameSceneScreen& shown = seat();
  GameSceneController& controller = *shown.controller();
  GameSceneScreenPointer& input = shown.pointerInput();
  GameSceneScreenChoices& flows = shown.pendingChoices();
  test::SceneChoiceDock dock(shown, scheduler);
  const auto model = controller.viewModel();
  if (!model || model->status == engine::GameStatus::finished) return false;
  const auto presentation = shown.choicePresentation();
  const std::vector<engine::GameActionHint> hints = presentation.viewModel->legalActions.vector();
  const std::vector<std::string> labels = dock.labels();
  const std::string& me = model->viewerPlayerId;
  const auto* choice = model->pendingEffectChoice();
  const auto viaDock = [&](GameActionType type) {
    const auto hint = hintOf(hints, type);
    if (hint) flows.handleDockHint(*hint);
    return hint.has_value();
  };

  if (const auto& group = presentation.deferredTriggeredEffectGroup) {
    if (group->kind == detail::DeferredTriggeredEffectKind::opponentAttack) {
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
      flows.deckPackets().beginOrderWithSelection(choice->validInstanceIds().front());
    } else if (!dock.press("Validate order") && !dock.press("Bottom") && !dock.press("Top") && !dock.press("Pass")) {
      ADD_FAILURE() << "a looked-at packet the dock cannot answer: " << ::testing::PrintToString(labels);
      controller.passPendingSelection();
    }
    ++reached.deckPackets;
  } else if (choice != nullptr && choice->zone == PendingEffectChoiceZone::trash) {
    const auto valid = choice->validInstanceIds();
    if (controller.pendingChoiceSelectionIds().empty() && !valid.empty()) {
      controller.selectTrashCard(valid.front());
    } else if (!dock.press("Pass")) {
      flows.preparedHand().submitPreparedHandSelection();
    }
    ++reached.trashChoices;
  } else if (choice != nullptr) {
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
    const auto strip = dock.labels();
    const auto submit = std::find_if(strip.begin(), strip.end(), [](const auto& l) { return l.starts_with("Counter +"); });
    if (!cards.empty() && submit != strip.end()) {
      EXPECT_TRUE(dock.press(*submit));
      ++reached.counterStrips;
    } else {
      viaDock(GameActionType::advanceCombat);
    }
  } else if (const auto play = playHint(*model, hints); play && model->activePlayerId == me && !model->combat) {
    flows.handleDockHint(*play);
  } else if (const auto attack = hintOf(hints, GameActionType::declareAttack, [&](const auto& hint) {
               return hint.cardInstanceId == model->self.leader.instanceId &&
                      hint.targetInstanceId == model->opponent.leader.instanceId;
             })) {
    input.handleOwnBoardCardTap(model->self.leader.instanceId, true);
    EXPECT_TRUE(dock.press("Attack")) << ::testing::PrintToString(dock.labels());
    input.handleOpponentBoardCardTap(model->opponent.leader.instanceId, true);
    ++reached.attacks;
  } else if (!viaDock(GameActionType::keepOpeningHand) && !viaDock(GameActionType::advanceCombat) &&
             !viaDock(GameActionType::endTurn) && !viaDock(GameActionType::advancePhase)) {
    viaDock(GameActionType::declinePendingEffect);
  }
  return true;
}

TEST_F(ChoiceMatchTest, ALocalMatchAnswersTriggeredEffectsTrashChoicesAndLookedAtPacketsThroughTheTable) {
  Reached reached;
  bool finished = false;
  for (int i = 0; i < 3000 && !finished; ++i) {
    finished = !step(reached);
    settle();
    ASSERT_TRUE(environment.errors.empty()) << environment.errors.front();
  }
  EXPECT_TRUE(finished);
  EXPECT_GE(reached.deckPackets, 2);
  EXPECT_GE(reached.counteredEffectGroups, 1);
  EXPECT_GE(reached.counterStrips, 1);
  EXPECT_GE(reached.attacks, 3);
}

}  // namespace game_scene_screen_choice_match_test
}  // namespace zelk::online::game_scene
