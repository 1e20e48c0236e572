/*
 * Derives the action hints for a scene whose state has just been changed locally.
 * projectedLegalActions takes the first source that applies: a finished game, an open choice,
 * other pending effects, combat, then the viewer's own phase. Main-phase and combat hints come
 * from two builders that walk the cards on view and fill in the ids a later action needs.
 * withProjectedLegalActions puts the result into a copy of the scene, so it belongs after the
 * other edits; hints taken earlier would describe the old state.
 */
#include "game_scene/scene_projection.h"
#include "game_scene/scene_text.h"

// The next steps offered after a local projection, read from the scene alone; the
// server's hints replace them with the next snapshot. Ability conditions, costs,
// once-per-turn limits and attack restrictions are left to the server.

namespace zelk::online::game_scene {

namespace {

using engine::GameActionHint;
using engine::GameActionType;

// Sets just the type, the viewer as player and the label. Callers add card, target, ability key or
// amount afterwards; whatever they leave alone keeps its default.
GameActionHint hint(const SceneViewModel& scene, GameActionType type, std::string label) {
  return GameActionHint{.type = type, .playerId = scene.viewerPlayerId, .label = std::move(label)};
}

// sceneCardHasKeyword compares these texts with the scene's keyword labels character for
// character, so a changed spelling here silently stops granted keywords from being found.
std::string_view keywordText(engine::CardKeyword keyword) {
  switch (keyword) {
    case engine::CardKeyword::blocker: return "Blocker";
    case engine::CardKeyword::rush: return "Rush";
    case engine::CardKeyword::rushCharacter: return "Rush Character";
    case engine::CardKeyword::banish: return "Banish";
    case engine::CardKeyword::doubleAttack: return "Double Attack";
    case engine::CardKeyword::unblockable: return "Unblockable";
    case engine::CardKeyword::canAttackActiveCharacters: return "Atk Active";
  }
  return {};
}

std::vector<GameActionHint> mainActionHints(const SceneViewModel& scene) {
  std::vector<GameActionHint> hints;
  std::int64_t activeDon = 0;
  // Rested DON!! cannot pay: with three in the cost area and one rested the count is 2, so a card
  // costing 2 is offered and one costing 3 is not.
  for (const auto& don : scene.self.costArea) activeDon += don.rested ? 0 : 1;
  // Pushed before any test, so the main phase list is never empty.
  hints.push_back(hint(scene, GameActionType::endTurn, SceneText::endTurn()));
  for (const auto& card : scene.self.hand) {
    if (card.hidden) continue;
    if (card.card && card.card->category() == cards::CardCategory::leader) continue;
    if (activeDon < detail::printedCost(card.card)) continue;
    auto play = hint(scene, GameActionType::playCard, "Play " + card.label());
    play.cardInstanceId = card.instanceId;
    hints.push_back(std::move(play));
  }
  // One active DON!! is enough for a hint per possible receiver; the hint carries no amount.
  if (activeDon > 0) {
    auto leader = hint(scene, GameActionType::giveDon, "Give DON to " + scene.self.leader.label());
    leader.targetInstanceId = scene.self.leader.instanceId;
    leader.targetIsLeader = true;
    hints.push_back(std::move(leader));
    for (const auto& character : scene.self.characters) {
      auto give = hint(scene, GameActionType::giveDon, "Give DON to " + character.label());
      give.targetInstanceId = character.instanceId;
      hints.push_back(std::move(give));
    }
  }
  // These pointers refer into the scene, which outlives the call. The order leader, characters,
  // stage is also the order of the ability hints.
  std::vector<const SceneBoardCard*> board{&scene.self.leader};
  for (const auto& character : scene.self.characters) board.push_back(&character);
  if (scene.self.stage) board.push_back(&*scene.self.stage);
  for (const auto* card : board) {
    const auto* definition = detail::builtInDefinition(card->cardId);
    if (!definition) continue;
    for (const auto& ability : definition->abilities) {
      // Both windows get the same label, so abilityKey is what tells two abilities of one card
      // apart.
      if (ability.window != engine::AbilityWindow::activateMain && ability.window != engine::AbilityWindow::main) {
        continue;
      }
      auto activate = hint(scene, GameActionType::activateAbility, "Activate: Main");
      activate.cardInstanceId = card->instanceId;
      activate.abilityKey = ability.key;
      hints.push_back(std::move(activate));
    }
  }
  if (scene.turnNumber >= 2) {
    std::vector<const SceneBoardCard*> attackers;
    if (!scene.self.leader.rested) attackers.push_back(&scene.self.leader);
    for (const auto& character : scene.self.characters) {
      if (!character.rested) attackers.push_back(&character);
    }
    std::vector<std::pair<const SceneBoardCard*, bool>> targets{{&scene.opponent.leader, true}};
    for (const auto& character : scene.opponent.characters) targets.emplace_back(&character, false);
    // Every attacker is paired with every target: two unrested attackers against a leader and two
    // characters give six hints. Targets are listed whether rested or not.
    for (const auto* attacker : attackers) {
      for (const auto& [target, isLeader] : targets) {
        auto attack =
            hint(scene, GameActionType::declareAttack, "Attack " + target->label() + " with " + attacker->label());
        attack.cardInstanceId = attacker->instanceId;
        attack.targetInstanceId = target->instanceId;
        attack.targetIsLeader = isLeader;
        hints.push_back(std::move(attack));
      }
    }
  }
  return hints;
}

std::vector<GameActionHint> combatActionHints(const SceneViewModel& scene, const engine::CombatState& combat) {
  std::vector<GameActionHint> hints;
  // The attacking side gets an empty list here, as does the defender in a step other than block or
  // counter.
  if (combat.defenderPlayerId != scene.viewerPlayerId) return hints;
  if (combat.step == engine::CombatStep::block) {
    hints.push_back(hint(scene, GameActionType::advanceCombat, "Pass Blocker"));
    const auto* attacker = detail::boardCardByInstance(scene, combat.attackerInstanceId);
    // Passing stays the single option once a blocker was used or the attacker is unblockable. An
    // attacker not found on the board is treated as blockable.
    if (combat.blockerUsed || (attacker && detail::sceneCardHasKeyword(*attacker, engine::CardKeyword::unblockable))) {
      return hints;
    }
    std::vector<const SceneBoardCard*> candidates{&scene.self.leader};
    for (const auto& character : scene.self.characters) candidates.push_back(&character);
    for (const auto* card : candidates) {
      // A rested card cannot block, and the card under attack cannot step in for itself.
      if (card->rested || card->instanceId == combat.targetInstanceId) continue;
      if (!detail::sceneCardHasKeyword(*card, engine::CardKeyword::blocker)) continue;
      auto block = hint(scene, GameActionType::activateBlocker, "Block with " + card->label());
      block.cardInstanceId = card->instanceId;
      hints.push_back(std::move(block));
    }
  } else if (combat.step == engine::CombatStep::counter) {
    hints.push_back(hint(scene, GameActionType::advanceCombat, "Pass Counter"));
    for (const auto& card : scene.self.hand) {
      if (card.hidden) continue;
      // A known effective counter wins even when it is 0, so a card with a printed counter that
      // was reduced to 0 gets no hint.
      const std::int64_t value = card.effectiveCounter ? *card.effectiveCounter : detail::counterValue(card.card);
      if (value < 1) continue;
      auto counter = hint(scene, GameActionType::activateCounter, "Counter with " + card.label());
      counter.cardInstanceId = card.instanceId;
      hints.push_back(std::move(counter));
    }
  }
  return hints;
}

}  // namespace

namespace detail {

// Turn 1 asks for one DON!!, later turns for two, capped by what the deck still holds: on turn 5
// with one left the result is 1. The listed deck is preferred, and the bare count serves when no
// cards are listed.
std::int64_t optimisticDonAmount(const SceneViewModel& scene, const ScenePlayerView& side) {
  const std::int64_t wanted = scene.turnNumber == 1 ? 1 : 2;
  if (!side.donDeck.empty()) return std::min(static_cast<std::int64_t>(side.donDeck.size()), wanted);
  return std::min(side.donDeckCount, wanted);
}

bool sceneCardHasKeyword(const SceneBoardCard& card, engine::CardKeyword keyword) {
  if (const auto* definition = builtInDefinition(card.cardId); definition && definition->hasKeyword(keyword)) {
    return true;
  }
  const auto text = keywordText(keyword);
  // Labels cover keywords the card shows in the scene but does not have in its definition.
  for (const auto& label : card.effectLabels) {
    if (label.kind == engine::CardEffectLabelKind::keyword && label.text == text) return true;
  }
  return false;
}

ImmutableList<GameActionHint> projectedLegalActions(const SceneViewModel& scene) {
  if (scene.status == engine::GameStatus::finished) return {};
  // An open choice comes before combat and phase, so nothing but resolving it, or passing if it is
  // optional, is offered.
  if (const auto* choice = scene.pendingEffectChoice()) {
    std::vector<GameActionHint> hints;
    auto resolve = hint(scene, GameActionType::resolvePendingEffect, "Resolve " + choice->abilityKey);
    resolve.cardInstanceId = choice->sourceInstanceId;
    hints.push_back(std::move(resolve));
    if (choice->optional) {
      auto pass = hint(scene, GameActionType::declinePendingEffect, "Pass " + choice->abilityKey);
      pass.cardInstanceId = choice->sourceInstanceId;
      hints.push_back(std::move(pass));
    }
    return ImmutableList<GameActionHint>(std::move(hints));
  }
  // Effects are waiting but no choice is visible, so the scene's present hints are kept instead of
  // guessing new ones.
  if (!scene.pendingEffects.empty()) return scene.legalActions;
  if (scene.combat) return ImmutableList<GameActionHint>(combatActionHints(scene, *scene.combat));
  if (scene.status != engine::GameStatus::inProgress || scene.activePlayerId != scene.viewerPlayerId) return {};
  switch (scene.phase) {
    case engine::GamePhase::draw: {
      const bool first = scene.turnNumber == 1;
      auto draw = hint(scene, GameActionType::advancePhase, first ? "Skip draw" : "Draw 1");
      // The first turn still needs the phase advanced, but with amount 0 because no card is drawn.
      draw.amount = first ? 0 : 1;
      return ImmutableList{draw};
    }
    case engine::GamePhase::don: {
      const std::int64_t count = optimisticDonAmount(scene, scene.self);
      if (count <= 0) return {};
      auto add = hint(scene, GameActionType::advancePhase, SceneText::addDonAmount(count));
      add.amount = count;
      return ImmutableList{add};
    }
    case engine::GamePhase::main: return ImmutableList<GameActionHint>(mainActionHints(scene));
    default: return {};
  }
}

SceneViewModel withProjectedLegalActions(const SceneViewModel& scene) {
  auto hints = projectedLegalActions(scene);
  // An equal list returns the scene as it is and skips building a changed copy.
  if (hints == scene.legalActions) return scene;
  return scene.copyWith({.legalActions = std::move(hints)});
}

}  // namespace detail

}  // namespace zelk::online::game_scene
