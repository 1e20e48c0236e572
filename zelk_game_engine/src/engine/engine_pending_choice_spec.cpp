/*
 * Works on the single question a pending effect currently asks: which player answers it, whether
 * that player may pass, and whether it has run out of options. A PendingChoiceDescriptor is the
 * common input. Resolver selection checks it against the effects of the pending step, and the
 * exhaustion tests read the view that toView makes from it. The functions keep no state of their
 * own; a changed resolver comes back as a new PendingEffect for the caller to store. Privacy is
 * checked on the descriptor before exhaustion, because the view does not carry it.
 */
#include "engine/engine_pending_choice_spec.h"

#include <algorithm>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

std::string pendingChoiceSpecOpponentOf(const GameState& state, const std::string& playerId) { return state.otherPlayerId(playerId); }

// The test is a plain function pointer, so callers can pass only lambdas without captures. A step
// with no active effects gives false.
bool stepHasActiveEffect(const GameState& state, const PendingEffect& pending,
                         bool (*test)(const EffectDefinition&)) {
  const auto active = activeEffectsForPendingStep(state, pending);
  return std::any_of(active.begin(), active.end(), test);
}

bool parsesAsInteger(std::string_view text) {
  return !text.empty() && parseConditionInteger(text).has_value();
}

}  // namespace

PendingEffectChoiceView PendingChoiceDescriptor::toView(const PendingEffect& pending) const {
  // The ids and the ability key come from the pending effect and the rest from the descriptor, so
  // both must belong to the same question. The initializers have to follow the field order of the
  // view type.
  return PendingEffectChoiceView{.pendingEffectId = pending.id,
                                 .sourceInstanceId = pending.sourceCard.instanceId,
                                 .abilityKey = pending.ability.key,
                                 .selectionKey = selectionKey,
                                 .selectionKeys = selectionKeys,
                                 .optional = optional,
                                 .label = label,
                                 .intent = intent,
                                 .zone = zone,
                                 .targets = targets,
                                 .deckPlacementOptions = deckPlacementOptions,
                                 .maxSelections = maxSelections,
                                 .minSelections = minSelections,
                                 .progressive = progressive,
                                 .restedOnly = restedOnly,
                                 .distinctCardNames = distinctCardNames,
                                 .exactOrEmptySelection = exactOrEmptySelection,
                                 .validDonIds = validDonIds};
}

bool PendingChoiceDescriptor::autoResolvesWhenPublicExhausted() const {
  // A hidden choice is refused whatever its zone. The hand zones and donAttach fall to the
  // default, so publicChoiceIsExhausted may report them as run out and they still do not resolve
  // by this rule.
  if (privacy == PendingChoicePrivacy::hidden) return false;
  switch (zone) {
    case PendingEffectChoiceZone::field:
    case PendingEffectChoiceZone::fieldOrDon:
    case PendingEffectChoiceZone::life:
    case PendingEffectChoiceZone::trash:
    case PendingEffectChoiceZone::donActive:
    case PendingEffectChoiceZone::donMinus:
    case PendingEffectChoiceZone::donDeck:
    case PendingEffectChoiceZone::deckSearch:
    case PendingEffectChoiceZone::deckDraw:
    case PendingEffectChoiceZone::deckLook: return true;
    default: return false;
  }
}

std::optional<std::string> SubmittedEffectChoices::value(const std::string& key) const {
  const std::string* found = selections_.find(key);
  // An empty string reads as no answer here, while contains() still sees the key. With "deckOrder"
  // mapped to "", deckOrder() is nullopt but hasLookedDeckOrder() is true.
  if (!found || found->empty()) return std::nullopt;
  return *found;
}

std::vector<std::string> descriptorSelectionKeys(const PendingChoiceDescriptor& descriptor) {
  // A filled key list replaces the single key instead of adding to it. The result has at least one
  // entry, which callers using all_of rely on.
  if (!descriptor.selectionKeys.empty()) return descriptor.selectionKeys.vector();
  return {descriptor.selectionKey};
}

// --- Who answers ------------------------------------------------------------------------

PendingEffect handoffResolverForCurrentChoice(const GameState& state, const PendingEffect& pending) {
  // Until costs are paid, the resolver stays as it is if the ability has costs. A source in the
  // life zone also waits for costsPaid, even when its ability costs nothing.
  if (!pending.costsPaid && (!pending.ability.costs.empty() || pending.sourceZone == "life")) return pending;
  // The refresh comes first because the descriptor and its resolver are worked out from the
  // refreshed effect. That refreshed copy is also what returns when the resolver does not change,
  // so callers must keep the result and not their old value.
  const PendingEffect refreshed = pendingWithCurrentLifeOrderReveals(state, pending);
  const auto choice = simplePendingEffectChoiceDescriptor(state, refreshed);
  if (!choice) return refreshed;
  const auto resolver = choiceResolverPlayerId(state, refreshed, *choice);
  if (!resolver || *resolver == refreshed.resolverPlayerId) return refreshed;
  return refreshed.copyWith({.resolverPlayerId = *resolver});
}

std::optional<std::string> choiceResolverPlayerId(const GameState& state, const PendingEffect& pending,
                                                  const PendingChoiceDescriptor& descriptor) {
  // Replacement questions are settled before any effect is consulted. Without a stored owner the
  // answer is nullopt, not the effect's owner, and handoffResolverForCurrentChoice then keeps the
  // current resolver.
  if (descriptor.selectionKey == "__koReplacement" || isKoReplacementHandTrashSelectionKey(descriptor.selectionKey)) {
    const std::string* owner = pending.storedSelectedTargets.find("__koReplacementOwner");
    return owner ? std::optional<std::string>(*owner) : std::nullopt;
  }
  // A resolver named by a matching effect outranks the zone rules below. If none is found, or the
  // target's owner cannot be determined, control falls through to those rules and finally to the
  // effect's owner.
  if (auto explicitResolver = explicitChoiceResolverPlayerId(state, pending, descriptor)) return explicitResolver;
  const std::string& owner = pending.ownerPlayerId;
  if (descriptor.zone == PendingEffectChoiceZone::effectMode &&
      stepHasActiveEffect(state, pending, [](const EffectDefinition& effect) {
        return effect.type == EffectType::opponentMayTrashTopLifeOrGivePower;
      })) {
    return pendingChoiceSpecOpponentOf(state, owner);
  }
  // The result is passed on unchanged, so it may be empty; there is no fallback to the owner at
  // this point.
  if (descriptor.zone == PendingEffectChoiceZone::hand || descriptor.zone == PendingEffectChoiceZone::handOrField) {
    return handChoiceTargetPlayerId(state, pending, descriptor.zone, descriptor.selectionKey);
  }
  // Unlike the explicit lookup above, this test does not compare selection keys. An active
  // return-to-hand effect with an opponent resolver therefore hands over a field choice even when
  // its key does not match.
  if (descriptor.zone == PendingEffectChoiceZone::field &&
      stepHasActiveEffect(state, pending, [](const EffectDefinition& effect) {
        return effect.type == EffectType::boardMoveEffect && effect.boardMoveKind == EffectBoardMoveKind::returnToHand &&
               effect.choiceResolver == EffectChoiceResolver::opponent;
      })) {
    return pendingChoiceSpecOpponentOf(state, owner);
  }
  if (descriptor.zone == PendingEffectChoiceZone::donMinus) {
    // These are the effects of the step taken without the game state, not the active ones used by
    // the tests above.
    const auto effects = effectsForPendingStep(pending);
    const bool opponentReturns = std::any_of(effects.begin(), effects.end(), [](const EffectDefinition& effect) {
      return effect.type == EffectType::donEffect && effect.donAction == EffectDonAction::returnToDeck &&
             effect.donPlayer == EffectDonPlayer::opponent;
    });
    if (opponentReturns) return pendingChoiceSpecOpponentOf(state, owner);
  }
  return owner;
}

std::optional<std::string> explicitChoiceResolverPlayerId(const GameState& state, const PendingEffect& pending,
                                                          const PendingChoiceDescriptor& descriptor) {
  // The first matching effect with a resolver other than auto_ decides, so effect order matters.
  // For targetOwner the search ends there, even if no owner is found.
  for (const auto& effect : activeEffectsForPendingStep(state, pending)) {
    if (effect.choiceResolver == EffectChoiceResolver::auto_ || !effectMatchesChoiceDescriptor(effect, descriptor)) {
      continue;
    }
    switch (effect.choiceResolver) {
      case EffectChoiceResolver::owner: return pending.ownerPlayerId;
      case EffectChoiceResolver::targetOwner: return targetOwnerPlayerIdForEffect(state, pending, effect);
      case EffectChoiceResolver::opponent: return pendingChoiceSpecOpponentOf(state, pending.ownerPlayerId);
      case EffectChoiceResolver::auto_: break;
    }
  }
  return std::nullopt;
}

bool effectMatchesChoiceDescriptor(const EffectDefinition& effect, const PendingChoiceDescriptor& descriptor) {
  // The effect's key may equal a descriptor key or be a numbered form of one. The check runs in
  // that direction only, so the argument order of isNumberedSelectionKey must stay.
  const std::string& key = effect.selectionKey;
  if (descriptor.selectionKey == key || containsId(descriptor.selectionKeys, key)) return true;
  if (isNumberedSelectionKey(key, descriptor.selectionKey)) return true;
  return std::any_of(descriptor.selectionKeys.begin(), descriptor.selectionKeys.end(),
                     [&](const std::string& candidate) { return isNumberedSelectionKey(key, candidate); });
}

// --- Passing ----------------------------------------------------------------------------

bool effectSelectionAllowsPass(const PendingEffect& pending, bool fallback) {
  // Once the optional activation is accepted or real costs are paid, the ability can no longer be
  // declined as a whole and only the fallback counts. For example, with costs paid and a fallback
  // of false, passing is refused. costsPaid on an ability without costs does not trigger this.
  const std::string* activation = pending.storedSelectedTargets.find("__optionalActivation");
  if ((activation && *activation == "activate") || (!pending.ability.costs.empty() && pending.costsPaid)) {
    return fallback;
  }
  return pendingAbilityCanBeDeclined(pending) || fallback;
}

bool effectChoiceAllowsPass(const PendingEffect& pending, const EffectDefinition& effect) {
  return effectSelectionAllowsPass(pending, effect.selectionMode == EffectSelectionMode::upTo);
}

bool effectChoicesAllowPass(const PendingEffect& pending, const std::vector<EffectDefinition>& effects) {
  // One effect that is not upTo makes the fallback false for the whole group. An empty list counts
  // as all upTo and so allows passing.
  const bool allUpTo = std::all_of(effects.begin(), effects.end(), [](const EffectDefinition& effect) {
    return effect.selectionMode == EffectSelectionMode::upTo;
  });
  return effectSelectionAllowsPass(pending, allUpTo);
}

// --- Descriptor predicates --------------------------------------------------------------

bool isCostBoardCardSelectionKey(std::string_view key) {
  constexpr std::string_view base = "costBoardCard";
  // substr shortens its count for a key smaller than the base, so short keys simply fail to
  // compare. "costBoardCard" passes by length, and "costBoardCard2" leaves "2" to be parsed.
  if (key.substr(0, base.size()) != base) return false;
  return key.size() == base.size() || parsesAsInteger(key.substr(base.size()));
}

bool pendingChoiceAcceptsOwnCardCostDonIds(const PendingChoiceDescriptor& descriptor) {
  if (descriptor.zone != PendingEffectChoiceZone::field) return false;
  const auto keys = descriptorSelectionKeys(descriptor);
  // Every key has to be a board card cost key; a mixed list is refused.
  return std::all_of(keys.begin(), keys.end(), [](const std::string& key) { return isCostBoardCardSelectionKey(key); });
}

bool isRestDonThenPowerChoiceDescriptor(const PendingChoiceDescriptor& descriptor) {
  return descriptor.zone == PendingEffectChoiceZone::fieldOrDon &&
         descriptor.selectionKey == "givePowerPerRestedDonToLeaderOrType";
}

bool descriptorUsesSpecialPayload(const PendingChoiceDescriptor& descriptor, const GameAction& action) {
  const SubmittedEffectChoices submitted = SubmittedEffectChoices::fromAction(action);
  switch (descriptor.zone) {
    case PendingEffectChoiceZone::donAttach:
    case PendingEffectChoiceZone::deckOrder: return true;
    case PendingEffectChoiceZone::donMinus: {
      const std::string* finalize = action.selectedTargets.find("__finalizeVariableDonMinus");
      return finalize && *finalize == "true";
    }
    case PendingEffectChoiceZone::deckTop:
      return !descriptor.deckPlacementOptions.empty() && submitted.hasLookedDeckOrder();
    // A revealed choice with nothing to pick is special even when no order was submitted. With
    // targets present, it is special only if an order key was sent.
    case PendingEffectChoiceZone::revealed: return descriptor.targets.empty() || submitted.hasLookedDeckOrder();
    default: return false;
  }
}

bool pendingAllowsPartialStagedHandTrash(const PendingEffect& pending) {
  const auto effects = effectsForPendingStep(pending);
  // The size test must come first, since front() on an empty list is undefined.
  return effects.size() == 1 && effects.front().type == EffectType::trashFromHand &&
         trashFromHandAllowsPartialSubmission(effects.front());
}

// --- Public choices that have run out ---------------------------------------------------

bool handChoiceIsExhausted(const GameState& state, const PendingEffect& pending, const PendingEffectChoiceView& view) {
  const std::string playerId =
      handChoiceTargetPlayerId(state, pending, view.zone, view.selectionKey).value_or(pending.ownerPlayerId);
  // For handOrField, remaining targets keep the choice open even when the hand is empty. After
  // this, an unknown player counts as exhausted, just like an empty hand.
  if (view.zone == PendingEffectChoiceZone::handOrField && !view.targets.empty()) return false;
  const GamePlayer* player = findPlayer(state, playerId);
  return !player || player->hand.empty();
}

bool donAttachChoiceHasNoPublicDon(const GameState& state, const PendingEffect& pending) {
  const auto effect = singleActiveEffectForPendingStep(state, pending);
  if (!effect || effect->type != EffectType::donEffect) return false;
  // Plain attach counts only when it is upTo; the other two actions count in any selection mode.
  // For anything else the answer is false, leaving only the target list to decide in
  // publicChoiceIsExhausted.
  const bool attaches = (effect->donAction == EffectDonAction::attach &&
                         effect->selectionMode == EffectSelectionMode::upTo) ||
                        effect->donAction == EffectDonAction::moveAttached ||
                        effect->donAction == EffectDonAction::attachToEachTarget;
  return attaches && eligibleDonIdsForAttachEffect(state, pending, *effect).empty();
}

bool publicChoiceIsExhausted(const GameState& state, const PendingEffect& pending,
                             const PendingEffectChoiceView& view) {
  switch (view.zone) {
    case PendingEffectChoiceZone::field:
    case PendingEffectChoiceZone::fieldOrDon:
    case PendingEffectChoiceZone::life:
    case PendingEffectChoiceZone::donActive:
    case PendingEffectChoiceZone::donDeck:
    case PendingEffectChoiceZone::donMinus: return view.targets.empty();
    case PendingEffectChoiceZone::trash:
      // Too few targets for the minimum is as good as none. With minSelections 2 and one target, 1
      // < 2 makes it exhausted; with two targets it stays open.
      return view.targets.empty() ||
             (view.minSelections > 0 && static_cast<std::int64_t>(view.targets.size()) < view.minSelections);
    case PendingEffectChoiceZone::donAttach:
      return view.targets.empty() || donAttachChoiceHasNoPublicDon(state, pending);
    case PendingEffectChoiceZone::deckSearch:
    case PendingEffectChoiceZone::deckDraw:
    case PendingEffectChoiceZone::deckLook: {
      // The owner's deck decides here, not the targets: a search with no matching target over a
      // non-empty deck is not exhausted.
      const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
      return !owner || owner->deck.empty();
    }
    case PendingEffectChoiceZone::hand:
    case PendingEffectChoiceZone::handOrField:
    case PendingEffectChoiceZone::handOrTrash: return handChoiceIsExhausted(state, pending, view);
    case PendingEffectChoiceZone::deckTop:
    case PendingEffectChoiceZone::revealed:
    case PendingEffectChoiceZone::deckOrder:
    case PendingEffectChoiceZone::effectMode: return false;
  }
  return false;
}

bool mandatoryPublicEffectChoiceCanAutoResolveWhenExhausted(const GameState& state, const PendingEffect& pending,
                                                            const PendingChoiceDescriptor& descriptor) {
  // Unpaid costs or hidden cards stop automatic resolution before anything is counted. After that
  // the options must have run out and the zone must permit it; neither condition is enough alone.
  if (!pending.costsPaid || descriptor.privacy == PendingChoicePrivacy::hidden) return false;
  return publicChoiceIsExhausted(state, pending, descriptor.toView(pending)) &&
         descriptor.autoResolvesWhenPublicExhausted();
}

bool choiceCanAutoResolveWithoutPrivacyLeak(const GameState& state, const PendingEffect& pending,
                                            const PendingChoiceDescriptor& descriptor) {
  // Answers only the privacy question and does not test whether options remain, so a true result
  // does not mean the choice is exhausted.
  return !hiddenChoiceMustStayPending(state, pending, descriptor);
}

}  // namespace zelk::engine::detail
