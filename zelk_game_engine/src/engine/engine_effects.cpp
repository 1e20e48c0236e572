#include "engine/engine_effects.h"

#include <algorithm>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {

std::vector<EffectDefinition> effectsForPendingStep(const PendingEffect& pending) {
  std::vector<EffectDefinition> effects;
  for (const auto& effect : pending.ability.effects) {
    if (effect.resolutionStep == pending.resolutionStep) effects.push_back(effect);
  }
  return effects;
}

std::vector<EffectDefinition> activeEffectsForPendingStep(const GameState&, const PendingEffect& pending) {
  return effectsForPendingStep(pending);
}

std::string targetOwnerPlayerIdForEffect(const GameState&, const PendingEffect& pending, const EffectDefinition&) {
  return pending.ownerPlayerId;
}

bool effectCanUseOwnDeckDuringPending(const EffectDefinition& effect) {
  if (effect.type == EffectType::playFromZoneEffect && effect.playSource == EffectPlaySource::deck) return true;
  if (effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::deckTop) return true;
  switch (effect.type) {
    case EffectType::drawCards:
    case EffectType::drawCardsEqualToLastTrashedByEffect:
    case EffectType::lookAtTopDeckCardsAndMoveSelection:
    case EffectType::searchDeckAndMoveSelection:
    case EffectType::revealTopDeckAndGivePowerToSource:
    case EffectType::returnHandToDeckAndDrawSameCount: return true;
    default: return false;
  }
}

}  // namespace zelk::engine::detail
