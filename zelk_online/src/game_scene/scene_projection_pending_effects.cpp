/*
 * Applies the viewer's answer to a pending effect by building changed copies of the scene.
 * optimisticResolvePendingEffect is the entry: an open choice is handled by its zone, while
 * without one the first answer pays the costs and a later one plays out effects on hidden zones.
 * Edits are chained through a local scene, so each step sees the previous one's result. A choice
 * then either closes, taking its pending effect along, or is replaced by a narrower one for the
 * next answer. Both ways end by recomputing the action hints, which depend on the pending lists
 * being up to date.
 */
#include <unordered_set>

#include "game_scene/scene_projection.h"
#include "game_scene/scene_visible_effect_labels.h"

// An own answer to a pending effect shown before the server confirms it, from the visible
// cards alone. Whatever cannot be judged from them is left for the next snapshot.

namespace zelk::online::game_scene {

namespace {

using detail::BoardRemovalDestination;
using engine::EffectDefinition;
using engine::EffectType;
using engine::GameAction;
using engine::PendingEffect;
using engine::PendingEffectChoiceView;
using engine::PendingEffectChoiceZone;

// Entry in a pending effect's stored targets that carries the DON!! ids rested so far from one
// answer to the next, joined by commas.
constexpr const char* storedDonKey = "don";
constexpr const char* restMoreDonLabel = "Rest more DON!! cards or choose a power target";
constexpr const char* choosePowerTargetLabel = "Choose a power target";

// Keeps the first occurrence and the order, so d1, d2, d1 becomes d1, d2. Callers rely on the size
// as a count of different DON!!.
std::vector<std::string> distinct(const std::vector<std::string>& ids) {
  std::unordered_set<std::string> seen;
  std::vector<std::string> result;
  for (const auto& id : ids) {
    if (seen.insert(id).second) result.push_back(id);
  }
  return result;
}

std::vector<std::string> without(const ImmutableList<std::string>& ids,
                                 const std::unordered_set<std::string>& removed) {
  std::vector<std::string> kept;
  for (const auto& id : ids) {
    if (!removed.contains(id)) kept.push_back(id);
  }
  return kept;
}

// A missing key and an empty value both count as nothing selected, so callers need a single test.
std::optional<std::string> selectedValue(const GameAction& action, const std::string& key) {
  const auto* value = action.selectedTargets.find(key);
  if (!value || value->empty()) return std::nullopt;
  return *value;
}

// ---- board choices

bool canSelectBoardTarget(engine::EffectTarget target) {
  using engine::EffectTarget;
  // Targets outside this list, the source itself among them, yield no selection keys in
  // boardChoiceSelectionKeys and so are never projected as a board choice.
  switch (target) {
    case EffectTarget::ownLeader:
    case EffectTarget::opponentLeader:
    case EffectTarget::ownCharacter:
    case EffectTarget::ownLeaderOrCharacter:
    case EffectTarget::opponentCharacter:
    case EffectTarget::opponentCharacterOrStage:
    case EffectTarget::opponentLeaderOrCharacter:
    case EffectTarget::anyCharacter:
    case EffectTarget::ownStage:
    case EffectTarget::opponentStage: return true;
    default: return false;
  }
}

// Tells whether effect.amount is a number of cards. For a modifier, say, it is not, and
// boardChoiceTargetCount must then fall back to one target.
bool boardChoiceAmountCountsTargets(const EffectDefinition& effect) {
  using engine::EffectRestrictionAction;
  const bool family = effect.type == EffectType::boardMoveEffect || effect.type == EffectType::cardStateEffect ||
                      effect.type == EffectType::restrictionEffect;
  const auto action = effect.restrictionAction;
  return family && (action == EffectRestrictionAction::attack || action == EffectRestrictionAction::rest ||
                    action == EffectRestrictionAction::refreshActive || action == EffectRestrictionAction::ko);
}

// A selectionAmount above 1 always wins. With selectionAmount 1 and amount 2, an attack
// restriction gives 2 targets, while a modifier with the same numbers gives 1.
std::int64_t boardChoiceTargetCount(const EffectDefinition& effect) {
  if (effect.selectionAmount > 1) return effect.selectionAmount;
  if (effect.type == EffectType::boardMoveEffect && effect.selectionAmount > 0 && effect.amount < 1) {
    return effect.selectionAmount;
  }
  return boardChoiceAmountCountsTargets(effect) ? effect.amount : 1;
}

// A single target uses the bare key, several use numbered ones starting at 1: key "target" with
// count 3 gives target1, target2 and target3. These names must match the keys in the action, or
// the answer finds no effect. An empty result means the effect has no board target to choose.
std::vector<std::string> boardChoiceSelectionKeys(const EffectDefinition& effect) {
  if (!canSelectBoardTarget(effect.target)) return {};
  const std::int64_t count = boardChoiceTargetCount(effect);
  if (count <= 1) return {effect.selectionKey};
  std::vector<std::string> keys;
  for (std::int64_t i = 1; i <= count; ++i) keys.push_back(effect.selectionKey + std::to_string(i));
  return keys;
}

// Limits restrictions to those that can be shown as a label on a chosen card.
bool isProjectableRestrictionBoardChoiceEffect(const EffectDefinition& effect) {
  using engine::EffectRestrictionAction;
  if (effect.type != EffectType::restrictionEffect) return false;
  if (effect.restrictionCause == engine::EffectRestrictionCause::attacker) return false;
  // A static restriction on the source applies to the card itself, so there is no target to pick.
  if (effect.restrictionDuration == engine::EffectRestrictionDuration::static_ &&
      effect.target == engine::EffectTarget::source) {
    return false;
  }
  switch (effect.restrictionAction) {
    case EffectRestrictionAction::attack:
    case EffectRestrictionAction::blockerActivation:
    case EffectRestrictionAction::rest:
    case EffectRestrictionAction::refreshActive:
    case EffectRestrictionAction::ko: return true;
    case EffectRestrictionAction::battleKo:
      // Protection from battle K.O. is projected for the duration of the turn and no other.
      return effect.restrictionDuration == engine::EffectRestrictionDuration::turn;
    default: return false;
  }
}

// Conditions, dependencies on earlier selections and the colour comparison are not evaluated here,
// so an effect that has one of them is refused as a whole.
bool isProjectableBoardChoiceEffect(const EffectDefinition& effect) {
  if (boardChoiceSelectionKeys(effect).empty() || !effect.conditions.empty() || !effect.requiredSelectionKeys.empty() ||
      !effect.requiredSelectionCardTypes.empty() || effect.filter.differentColorThanSelectionKey) {
    return false;
  }
  switch (effect.type) {
    case EffectType::modifierEffect:
    case EffectType::preventAttackUnlessTrashHand:
    case EffectType::boardMoveEffect: return true;
    case EffectType::cardStateEffect:
      return effect.cardStateAction == engine::EffectCardStateAction::rest ||
             effect.cardStateAction == engine::EffectCardStateAction::setActive;
    default: return isProjectableRestrictionBoardChoiceEffect(effect);
  }
}

// Every ability of the choice's source card under the choice's key.
std::vector<engine::AbilityDefinition> choiceAbilities(const SceneViewModel& scene,
                                                       const PendingEffectChoiceView& choice) {
  // The instance is first turned into its public card id, then looked up. A card without a
  // built-in definition gives an empty list, which callers treat as no matching effect.
  const auto* definition = detail::builtInDefinition(detail::publicIdForInstance(scene, choice.sourceInstanceId));
  std::vector<engine::AbilityDefinition> abilities;
  if (!definition) return abilities;
  for (const auto& ability : definition->abilities) {
    if (ability.key == choice.abilityKey) abilities.push_back(ability);
  }
  return abilities;
}

// The first projectable effect that owns the key wins, in ability and then effect order. With a
// count of 2, both target1 and target2 lead to the same effect. The result is a copy and does not
// depend on the local ability list.
std::optional<EffectDefinition> visibleBoardEffectForChoiceKey(const SceneViewModel& scene,
                                                               const PendingEffectChoiceView& choice,
                                                               const std::string& key) {
  for (const auto& ability : choiceAbilities(scene, choice)) {
    for (const auto& effect : ability.effects) {
      if (!isProjectableBoardChoiceEffect(effect)) continue;
      const auto keys = boardChoiceSelectionKeys(effect);
      if (std::find(keys.begin(), keys.end(), key) != keys.end()) return effect;
    }
  }
  return std::nullopt;
}

// Changes one target for one effect and returns the scene unchanged for types it does not handle.
// labelKey is the pending effect's id at the callers in this unit. suppressRemoval affects board
// moves alone; labels and card states are still applied.
SceneViewModel applyVisibleBoardEffect(const SceneViewModel& scene, const EffectDefinition& effect,
                                       const std::string& labelKey, const std::string& sourceInstanceId,
                                       const std::string& targetInstanceId, bool suppressRemoval = false) {
  switch (effect.type) {
    case EffectType::modifierEffect:
    case EffectType::preventAttackUnlessTrashHand:
      return detail::addVisibleBoardEffectLabel(scene, effect, labelKey, sourceInstanceId, targetInstanceId);
    case EffectType::restrictionEffect:
      // Tested again because effects from mixedFieldOrDonEffectForChoice arrive here without
      // passing isProjectableBoardChoiceEffect.
      if (!isProjectableRestrictionBoardChoiceEffect(effect)) return scene;
      return detail::addVisibleBoardEffectLabel(scene, effect, labelKey, sourceInstanceId, targetInstanceId);
    case EffectType::cardStateEffect: return detail::applyVisibleCardStateEffect(scene, effect, targetInstanceId);
    case EffectType::boardMoveEffect: {
      const auto destination = detail::boardMoveDestinationForEffect(effect);
      // Without a known destination the card stays where it is, since removing it would mean
      // guessing the zone it goes to.
      if (suppressRemoval || !destination) return scene;
      return detail::removeBoardCard(scene, targetInstanceId, *destination);
    }
    default: return scene;
  }
}

// ---- closing and progressing a choice

SceneViewModel projectAfterPendingChoiceResolved(const SceneViewModel& scene, const PendingEffectChoiceView& choice) {
  // The choice and its pending effect must be gone before the hints are computed. A choice left
  // behind would be offered again, and a pending effect left behind would keep the old hints.
  return detail::withProjectedLegalActions(
      scene.copyWith({.pendingEffectChoices = detail::pendingChoicesWithout(scene, choice),
                      .pendingEffects = detail::pendingEffectsWithout(scene, choice)}));
}

SceneViewModel optimisticResolveFieldPendingEffect(const SceneViewModel& scene, const GameAction& action,
                                                   const PendingEffectChoiceView& choice) {
  SceneViewModel next = scene;
  // Selections build on each other through next: with target1 and target2 filled, the second
  // effect is applied to the scene the first one produced.
  for (const auto& [key, id] : action.selectedTargets) {
    // Empty values are skipped slots, and a key the choice does not accept is ignored.
    if (id.empty() || !detail::choiceAcceptsSelectionKey(choice, key)) continue;
    const auto effect = visibleBoardEffectForChoiceKey(next, choice, key);
    if (!effect) continue;
    // When a replacement may step in for this target, its removal is held back and the card stays
    // on the board, although the choice itself still closes.
    bool mayOpenReplacement = false;
    for (const auto& target : choice.targets) {
      mayOpenReplacement = mayOpenReplacement || (target.instanceId == id && target.mayOpenReplacement);
    }
    next =
        applyVisibleBoardEffect(next, *effect, choice.pendingEffectId, choice.sourceInstanceId, id, mayOpenReplacement);
  }
  return projectAfterPendingChoiceResolved(next, choice);
}

// Two shapes let a field card or a DON!! answer the same choice: resting a card or DON!!, and
// stopping a refresh. The latter is recognised by its selection key, so these two strings must
// stay equal to the keys in the card definitions.
bool effectUsesFieldOrDonChoice(const EffectDefinition& effect) {
  if (effect.type == EffectType::cardStateEffect && effect.cardStateAction == engine::EffectCardStateAction::rest &&
      (effect.cardStateSubject == engine::EffectCardStateSubject::characterOrDon ||
       effect.cardStateSubject == engine::EffectCardStateSubject::card)) {
    return true;
  }
  return effect.type == EffectType::restrictionEffect &&
         effect.restrictionAction == engine::EffectRestrictionAction::refreshActive &&
         (effect.selectionKey == "characterOrDon" || effect.selectionKey == "opponentDon");
}

// The power gain is kept in a noOp effect with the choice's own selection key. Its amount is the
// gain per rested DON!!, and its duration is reused for the modifier built later.
std::optional<EffectDefinition> restDonThenPowerEffectForChoice(const SceneViewModel& scene,
                                                                const PendingEffectChoiceView& choice) {
  const auto ability = detail::abilityForChoice(scene, choice);
  if (!ability) return std::nullopt;
  for (const auto& effect : ability->effects) {
    if (effect.type == EffectType::noOp && effect.selectionKey == choice.selectionKey) return effect;
  }
  return std::nullopt;
}

std::optional<EffectDefinition> mixedFieldOrDonEffectForChoice(const SceneViewModel& scene,
                                                               const PendingEffectChoiceView& choice) {
  for (const auto& ability : choiceAbilities(scene, choice)) {
    for (const auto& effect : ability.effects) {
      if (effectUsesFieldOrDonChoice(effect)) return effect;
    }
  }
  return std::nullopt;
}

// Undoes projectionPendingEffectsJoined, but also accepts spaces and empty parts: "d1, d2,," gives
// d1 and d2. No pending effect or no stored entry gives an empty list.
std::vector<std::string> storedDonIds(const PendingEffect* pending) {
  std::vector<std::string> ids;
  if (!pending) return ids;
  const auto* stored = pending->storedSelectedTargets.find(storedDonKey);
  if (!stored) return ids;
  std::string_view rest(*stored);
  while (true) {
    // Without a comma, find returns npos and substr takes the whole remainder, so the last id is
    // read before the loop ends.
    const auto comma = rest.find(',');
    std::string_view part = rest.substr(0, comma);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!part.empty()) ids.emplace_back(part);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return ids;
}

// Ids must not contain commas, because storedDonIds would split them when the next answer reads
// them back.
std::string projectionPendingEffectsJoined(const std::vector<std::string>& ids) {
  std::string text;
  for (std::size_t i = 0; i < ids.size(); ++i) text += (i ? "," : "") + ids[i];
  return text;
}

// Both players get the full id list, as this path does not sort ids by owner the way
// applySelectedDonEffect does.
SceneViewModel restChosenDon(const SceneViewModel& scene, const GameAction& action) {
  const auto& ids = action.selectedDonIds.vector();
  if (ids.empty()) return scene;
  return scene.copyWith({.opponent = scene.opponent.restDon(ids), .self = scene.self.restDon(ids)});
}

// Handles two kinds of choice. A mixed one applies its effect to the chosen cards, rests the
// chosen DON!! and closes. A rest-then-power one may take several answers: DON!! alone keeps it
// open, and naming a power target ends it with a gain for all DON!! rested so far.
SceneViewModel optimisticResolveFieldOrDonPendingEffect(const SceneViewModel& scene, const GameAction& action,
                                                        const PendingEffectChoiceView& choice) {
  const bool restDonThenPower = detail::isRestDonThenPowerChoice(choice);
  // Stays empty if the source card has no such effect. The chosen DON!! are still rested then, but
  // no power label is added.
  const auto powerEffect = restDonThenPower ? restDonThenPowerEffectForChoice(scene, choice) : std::nullopt;
  // May be null; then no earlier DON!! are counted and no progress is written back.
  const auto* pending = detail::pendingEffectWithId(scene, choice.pendingEffectId);
  const auto powerTarget = selectedValue(action, choice.selectionKey);

  SceneViewModel next = scene;
  // Joins the DON!! of earlier answers with this one and drops repeats: stored d1, d2 and now d2,
  // d3 count as three, not four.
  std::vector<std::string> donSet = storedDonIds(pending);
  donSet.insert(donSet.end(), action.selectedDonIds.begin(), action.selectedDonIds.end());
  donSet = distinct(donSet);
  if (!powerEffect) {
    // A rest-then-power choice whose effect was not found must not fall through to the mixed
    // lookup, hence the empty value for it.
    if (const auto mixed = restDonThenPower ? std::nullopt : mixedFieldOrDonEffectForChoice(scene, choice)) {
      for (const auto& [key, value] : action.selectedTargets) {
        if (!value.empty())
          next = applyVisibleBoardEffect(next, *mixed, choice.pendingEffectId, choice.sourceInstanceId, value);
      }
    }
  } else if (powerTarget) {
    // A noOp would leave the scene unchanged in applyVisibleBoardEffect, so a real modifier is
    // built from it. Three DON!! at an amount of 1000 give the target 3000 power.
    const EffectDefinition power(
        engine::EffectDefinitionFields{.type = EffectType::modifierEffect,
                                       .target = engine::EffectTarget::ownCharacter,
                                       .amount = static_cast<std::int64_t>(donSet.size()) * powerEffect->amount,
                                       .selectionKey = powerEffect->selectionKey,
                                       .selectionMode = engine::EffectSelectionMode::exact,
                                       .powerDuration = powerEffect->powerDuration,
                                       .modifierDuration = powerEffect->powerDuration,
                                       .modifierKind = engine::EffectModifierKind::power,
                                       .modifierOperation = engine::EffectModifierOperation::add,
                                       .modifierValueSource = engine::EffectModifierValueSource::fixed,
                                       .selectionAmount = 1});
    next = applyVisibleBoardEffect(next, power, choice.pendingEffectId, choice.sourceInstanceId, *powerTarget);
  }

  // DON!! without a power target is a partial answer, so the choice stays open with the used DON!!
  // taken out of its targets and valid ids.
  if (restDonThenPower && !action.selectedDonIds.empty() && !powerTarget) {
    const std::unordered_set<std::string> chosen(action.selectedDonIds.begin(), action.selectedDonIds.end());
    PendingEffectChoiceView progressed = choice;
    std::vector<engine::PendingEffectTargetView> targets;
    for (const auto& target : choice.targets) {
      if (!chosen.contains(target.instanceId)) targets.push_back(target);
    }
    progressed.targets = ImmutableList<engine::PendingEffectTargetView>(std::move(targets));
    progressed.validDonIds = ImmutableList<std::string>(without(choice.validDonIds, chosen));
    // DON!! have already been rested for this effect, so the follow-up must not offer the decline
    // hint that an optional choice gets.
    progressed.optional = false;
    progressed.progressive = true;
    // maxSelections is left at its full value here, because donSet holds the total over all
    // answers. With a maximum of 3, one stored and one new DON!! make 2 and still ask for more;
    // the third switches to the power target text.
    progressed.label =
        static_cast<std::int64_t>(donSet.size()) < choice.maxSelections ? restMoreDonLabel : choosePowerTargetLabel;
    next = next.copyWith({.pendingEffectChoices = detail::pendingChoicesReplacing(next, choice, progressed)});
    if (pending) {
      // The complete id list is stored again so that the answer naming a power target also counts
      // DON!! rested earlier.
      const PendingEffect stored = pending->copyWith(
          {.resolutionProgress = pending->resolutionProgress + static_cast<std::int64_t>(action.selectedDonIds.size()),
           .storedSelectedTargets = pending->storedSelectedTargets.set(storedDonKey, projectionPendingEffectsJoined(donSet))});
      next = next.copyWith({.pendingEffects = detail::pendingEffectsReplacing(next, *pending, stored)});
    }
    return detail::withProjectedLegalActions(restChosenDon(next, action));
  }
  // Reached with a power target, for a mixed choice, or when no DON!! was selected; in all of
  // these the choice closes.
  return projectAfterPendingChoiceResolved(restChosenDon(next, action), choice);
}

// Pays a cost with a hand card or the own stage by moving it to the trash. The hand is searched
// first. An id found in neither place moves nothing, yet the choice closes all the same.
SceneViewModel optimisticResolveHandOrFieldCost(const SceneViewModel& scene, const GameAction& action,
                                                const PendingEffectChoiceView& choice) {
  SceneViewModel next = scene;
  if (const auto id = selectedValue(action, choice.selectionKey)) {
    // The card pointer comes from the original scene rather than next, so it stays valid while the
    // new scene is built.
    if (const auto* card = scene.self.handCard(*id)) {
      next = scene.copyWith({.self = scene.self.removeHandCard(*id).addTrashCard(*card)});
    } else if (scene.self.stage && scene.self.stage->instanceId == *id) {
      // The stage leaves its slot and enters the trash in one edit, so no scene in between shows
      // it twice or not at all.
      next = scene.copyWith(
          {.self = scene.self.copyWith({.clearStage = true}).addTrashCard(scene.self.stage->asHandCard())});
    }
  }
  return projectAfterPendingChoiceResolved(next, choice);
}

// ---- DON!! choices

bool effectWasResolvedByChoice(const EffectDefinition& effect, const PendingEffectChoiceView& choice) {
  using engine::EffectDonAction;
  using engine::EffectDonPlayer;
  // Answers whether this effect is the one a choice in the given zone stands for.
  // donEffectForChoice uses it to find the DON!! action to apply.
  const bool don = effect.type == EffectType::donEffect;
  switch (choice.zone) {
    case PendingEffectChoiceZone::field: {
      const auto keys = boardChoiceSelectionKeys(effect);
      // One shared key is enough, so an effect with target1 and target2 matches a choice that asks
      // for either of them.
      for (const auto& key : choice.effectiveSelectionKeys()) {
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) return true;
      }
      return false;
    }
    case PendingEffectChoiceZone::fieldOrDon:
      if (effectUsesFieldOrDonChoice(effect)) return true;
      // Such a choice covers two effects of the ability: the owner's resting of DON!! and the noOp
      // that holds the power gain.
      if (!detail::isRestDonThenPowerChoice(choice)) return false;
      return (don && effect.donAction == EffectDonAction::rest && effect.donPlayer == EffectDonPlayer::owner) ||
             (effect.type == EffectType::noOp && effect.selectionKey == choice.selectionKey);
    case PendingEffectChoiceZone::donAttach:
      return don && (effect.donAction == EffectDonAction::attach || effect.donAction == EffectDonAction::moveAttached);
    case PendingEffectChoiceZone::donActive:
      // The zone serves both directions, readying DON!! and resting the owner's; which one applies
      // is read from the effect itself.
      return don && (effect.donAction == EffectDonAction::setActive ||
                     (effect.donAction == EffectDonAction::rest && effect.donPlayer == EffectDonPlayer::owner));
    case PendingEffectChoiceZone::donMinus:
      // Resting the opponent's DON!! shares this zone with returning DON!! to the deck, so the
      // zone alone does not tell what happens to the cards.
      return don && (effect.donAction == EffectDonAction::returnToDeck ||
                     (effect.donAction == EffectDonAction::rest && effect.donPlayer == EffectDonPlayer::opponent));
    case PendingEffectChoiceZone::donDeck: return don && effect.donAction == EffectDonAction::addFromDeck;
    default: return false;
  }
}

// Takes the first fitting DON!! effect in the ability. An empty result makes
// applySelectedDonEffect use the fallback its caller passes.
std::optional<EffectDefinition> donEffectForChoice(const SceneViewModel& scene, const PendingEffectChoiceView& choice) {
  const auto ability = detail::abilityForChoice(scene, choice);
  if (!ability) return std::nullopt;
  for (const auto& effect : ability->effects) {
    if (effect.type == EffectType::donEffect && effectWasResolvedByChoice(effect, choice)) return effect;
  }
  return std::nullopt;
}

ScenePlayerView withDonAction(const ScenePlayerView& side, engine::EffectDonAction action,
                              const std::vector<std::string>& ids) {
  switch (action) {
    case engine::EffectDonAction::setActive: return side.setDonActive(ids);
    case engine::EffectDonAction::rest: return side.restDon(ids);
    case engine::EffectDonAction::returnToDeck: return side.returnSelectedDonToDeck(ids);
    // Attaching and adding from the deck are not done here; optimisticResolveDonChoice moves those
    // cards itself.
    default: return side;
  }
}

// Ids are sorted by the side whose field holds them, using the scene before any edit, and the same
// action is applied to each side that has some. An id found on neither side is dropped.
SceneViewModel applySelectedDonEffect(const SceneViewModel& scene, const std::optional<EffectDefinition>& effect,
                                      engine::EffectDonAction fallback, const ImmutableList<std::string>& ids) {
  const auto ownField = scene.self.fieldDonIds();
  const auto opponentField = scene.opponent.fieldDonIds();
  const std::unordered_set<std::string> own(ownField.begin(), ownField.end());
  const std::unordered_set<std::string> theirs(opponentField.begin(), opponentField.end());
  std::vector<std::string> ownIds;
  std::vector<std::string> theirIds;
  for (const auto& id : ids) {
    if (own.contains(id)) {
      ownIds.push_back(id);
    } else if (theirs.contains(id)) {
      theirIds.push_back(id);
    }
  }
  const auto action = effect ? effect->donAction : fallback;
  SceneViewModel next = scene;
  if (!ownIds.empty()) next = next.copyWith({.self = withDonAction(next.self, action, ownIds)});
  if (!theirIds.empty()) next = next.copyWith({.opponent = withDonAction(next.opponent, action, theirIds)});
  return next;
}

// Decides whether a DON!! choice goes on after its cards were moved. The scene passed in must
// already contain that move, since this function changes only the pending lists and hints. A
// caller that knows which targets remain passes them; otherwise the chosen ids are filtered out of
// the choice's own targets.
SceneViewModel progressOrFinishDonPendingChoice(
    const SceneViewModel& scene, const PendingEffectChoiceView& choice, const std::vector<std::string>& chosenIds,
    const std::optional<std::vector<engine::PendingEffectTargetView>>& remainingTargets = std::nullopt) {
  const auto chosenList = distinct(chosenIds);
  const std::unordered_set<std::string> chosen(chosenList.begin(), chosenList.end());
  std::vector<engine::PendingEffectTargetView> remaining;
  if (remainingTargets) {
    remaining = *remainingTargets;
  } else {
    for (const auto& target : choice.targets) {
      if (!chosen.contains(target.instanceId)) remaining.push_back(target);
    }
  }
  // Repeated ids count once: a maximum of 3 and the answer d1, d2, d2 leave 1.
  const std::int64_t remainingCount = choice.maxSelections - static_cast<std::int64_t>(chosenList.size());
  // A choice that is not progressive, an empty answer, a used-up maximum or a lack of targets
  // closes it.
  if (choice.progressive && !chosenList.empty() && remainingCount > 0 && !remaining.empty()) {
    PendingEffectChoiceView progressed = choice;
    progressed.targets = ImmutableList<engine::PendingEffectTargetView>(std::move(remaining));
    // The maximum shrinks with each answer because earlier picks are not remembered here, unlike
    // the rest-then-power path, which stores its total.
    progressed.maxSelections = remainingCount;
    progressed.validDonIds = ImmutableList<std::string>(without(choice.validDonIds, chosen));
    // Part of the selection has been applied already, so the follow-up is no longer held to an
    // exact number or nothing.
    progressed.exactOrEmptySelection = false;
    return detail::withProjectedLegalActions(
        scene.copyWith({.pendingEffectChoices = detail::pendingChoicesReplacing(scene, choice, progressed)}));
  }
  return projectAfterPendingChoiceResolved(scene, choice);
}

SceneViewModel optimisticResolveDonChoice(const SceneViewModel& scene, const GameAction& action,
                                          const PendingEffectChoiceView& choice) {
  const auto& ids = action.selectedDonIds;
  switch (choice.zone) {
    case PendingEffectChoiceZone::donDeck: {
      const std::unordered_set<std::string> chosen(ids.begin(), ids.end());
      std::vector<SceneDonView> deck;
      // Starts from the present cost area; chosen DON!! are appended active and in deck order,
      // whatever order they were picked in.
      std::vector<SceneDonView> area = scene.self.costArea.vector();
      bool found = false;
      for (const auto& don : scene.self.donDeck) {
        if (chosen.contains(don.id)) {
          area.push_back({.id = don.id, .rested = false});
          found = true;
        } else {
          deck.push_back(don);
        }
      }
      // With no chosen id in the listed deck nothing can be moved, so the scene is returned with
      // the choice still open.
      if (!found) return scene;
      const auto next =
          scene.copyWith({.self = scene.self.copyWith({.costArea = ImmutableList<SceneDonView>(std::move(area)),
                                                       .donDeck = ImmutableList<SceneDonView>(std::move(deck))})});
      return progressOrFinishDonPendingChoice(next, choice, ids.vector());
    }
    case PendingEffectChoiceZone::donAttach: {
      const auto target = selectedValue(action, choice.selectionKey);
      // DON!! without a receiver cannot be attached; leaving now avoids taking them from their
      // source with nowhere to go.
      if (!target) return scene;
      // The DON!! leave their old place before they are attached, otherwise the same id would be
      // visible twice.
      auto next = detail::removeVisibleDonSources(scene, ids.vector());
      next = detail::replaceBoardCard(next, *target,
                                      [&](const SceneBoardCard& card) { return card.withAttachedDon(ids.vector()); });
      // A choice that lists its valid DON!! ids ends after one answer; the continuation below is
      // for choices without such a list.
      if (!choice.validDonIds.empty()) return projectAfterPendingChoiceResolved(next, choice);
      // Further attaching is possible while rested DON!! are left in the own cost area, and then
      // only to the same receiver. With none left the target list stays empty, which makes
      // progressOrFinishDonPendingChoice close the choice.
      bool restedLeft = false;
      for (const auto& don : next.self.costArea) restedLeft = restedLeft || don.rested;
      std::vector<engine::PendingEffectTargetView> remaining;
      if (restedLeft) {
        for (const auto& view : choice.targets) {
          if (view.instanceId == *target) remaining.push_back(view);
        }
      }
      return progressOrFinishDonPendingChoice(next, choice, ids.vector(), remaining);
    }
    case PendingEffectChoiceZone::donActive: {
      // If the card's effect is unknown, a choice limited to rested DON!! can only mean readying
      // them, and any other is taken as resting.
      const auto fallback = choice.restedOnly ? engine::EffectDonAction::setActive : engine::EffectDonAction::rest;
      const auto next = applySelectedDonEffect(scene, donEffectForChoice(scene, choice), fallback, ids);
      return progressOrFinishDonPendingChoice(next, choice, ids.vector());
    }
    case PendingEffectChoiceZone::donMinus: {
      const auto next =
          applySelectedDonEffect(scene, donEffectForChoice(scene, choice), engine::EffectDonAction::returnToDeck, ids);
      return progressOrFinishDonPendingChoice(next, choice, ids.vector());
    }
    default: return scene;
  }
}

// ---- answers while no choice is shown

std::vector<std::string> takeCostDonIds(const SceneViewModel& scene, const std::string& playerId,
                                        const std::vector<std::string>& selected, std::int64_t amount) {
  // Returns early for zero and negative amounts, because the cast below would turn a negative one
  // into a huge count.
  if (amount < 1) return {};
  const auto count = static_cast<std::size_t>(amount);
  const ScenePlayerView* side = scene.self.playerId == playerId       ? &scene.self
                                : scene.opponent.playerId == playerId ? &scene.opponent
                                                                      : nullptr;
  // With the paying player not in the scene the ids cannot be checked, so the first ones selected
  // are taken, at most as many as there are.
  if (!side) return std::vector<std::string>(selected.begin(), selected.begin() + std::min(count, selected.size()));
  std::unordered_set<std::string> active;
  for (const auto& don : side->costArea) {
    if (!don.rested) active.insert(don.id);
  }
  std::vector<std::string> ids;
  std::unordered_set<std::string> taken;
  // The player's picks go first but must be active and not repeated. Active DON!! in cost area
  // order fill the rest: amount 2, pick d3 and active d1, d2, d3 give d3 and d1.
  for (const auto& id : selected) {
    if (active.contains(id) && taken.insert(id).second) ids.push_back(id);
  }
  for (const auto& don : side->costArea) {
    if (!don.rested && taken.insert(don.id).second) ids.push_back(don.id);
  }
  // Cuts surplus picks. With too few active DON!! the result is shorter than the amount, so
  // callers cannot count on a full payment.
  if (ids.size() > count) ids.resize(count);
  return ids;
}

// Plays the costs in their listed order, each on the scene the one before left. Cost kinds without
// a branch below change nothing, and nothing here marks the costs as paid; the caller does that.
SceneViewModel projectVisiblePendingCosts(const SceneViewModel& scene, const PendingEffect& pending,
                                          const GameAction& action) {
  using engine::CostAction;
  using engine::CostSubject;
  SceneViewModel next = scene;
  std::vector<std::string> working = action.selectedDonIds.vector();
  const std::string& owner = pending.ownerPlayerId;
  const std::string& source = pending.sourceCard.instanceId;
  // Reads next by reference, so DON!! rested or returned for an earlier cost no longer count as
  // active. Used ids also leave the working list: two costs of 1 with picks d1 and d2 take d1
  // first, then d2.
  const auto takeDon = [&](std::int64_t amount) {
    auto ids = takeCostDonIds(next, owner, working, amount);
    const std::unordered_set<std::string> used(ids.begin(), ids.end());
    std::erase_if(working, [&](const std::string& id) { return used.contains(id); });
    return ids;
  };
  for (const auto& cost : pending.ability.costs) {
    if (cost.action == CostAction::rest && cost.subject == CostSubject::don) {
      const auto ids = takeDon(cost.amount);
      next = detail::withUpdatedPlayer(next, owner, [&](const ScenePlayerView& side) { return side.restDon(ids); });
    } else if (cost.action == CostAction::donMinus && cost.subject == CostSubject::none) {
      // DON!! paid back go to the DON!! deck, as the engine does.
      const auto ids = takeDon(cost.amount);
      next = detail::withUpdatedPlayer(next, owner,
                                       [&](const ScenePlayerView& side) { return side.returnSelectedDonToDeck(ids); });
    } else if (cost.action == CostAction::rest && cost.subject == CostSubject::source) {
      next = detail::replaceBoardCard(next, source,
                                      [](const SceneBoardCard& card) { return card.copyWith({.rested = true}); });
    } else if (cost.action == CostAction::rest && cost.subject == CostSubject::ownLeader) {
      next = detail::withUpdatedPlayer(next, owner, [](const ScenePlayerView& side) {
        return side.copyWith({.leader = side.leader.copyWith({.rested = true})});
      });
    } else if (cost.action == CostAction::trash && cost.subject == CostSubject::source) {
      next = detail::removeBoardCard(next, source, BoardRemovalDestination::trash);
    } else if (cost.action == CostAction::returnToHand && cost.subject == CostSubject::source) {
      next = detail::removeBoardCard(next, source, BoardRemovalDestination::hand);
    }
  }
  return next;
}

// The flag in the result means stop: true says the effect could not be shown and the scene is
// unchanged. Moved cards are handled as unknown ones, since their faces are not visible.
std::pair<SceneViewModel, bool> projectHiddenPublicEffect(const SceneViewModel& scene, const EffectDefinition& effect,
                                                          const std::string& playerId) {
  using Source = engine::EffectZoneMoveSource;
  using Destination = engine::EffectZoneMoveDestination;
  // An amount of 0 or less is taken as one card.
  const std::int64_t count = std::max<std::int64_t>(effect.amount, 1);
  const auto zoneMove = [&](Source source, Destination destination) {
    return effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == source &&
           effect.zoneMoveDestination == destination;
  };
  // The edits capture count by reference, which holds because the chosen one runs before this
  // function returns.
  detail::PlayerEdit edit;
  if (zoneMove(Source::life, Destination::hand)) {
    edit = [&](const ScenePlayerView& side) { return side.takeLifeToHandUnknown(count); };
  } else if (zoneMove(Source::deckTop, Destination::trash)) {
    edit = [&](const ScenePlayerView& side) { return side.trashTopDeckUnknown(count); };
  } else if (zoneMove(Source::deckTop, Destination::topLife)) {
    edit = [&](const ScenePlayerView& side) { return side.moveTopDeckToLifeUnknown(count); };
  } else if (effect.type == EffectType::drawCards) {
    edit = [&](const ScenePlayerView& side) { return side.drawUnknownCards(count); };
  } else {
    return {scene, true};
  }
  return {detail::withUpdatedPlayer(scene, playerId, edit), false};
}

// Stops at the first effect that touches no hidden zone or cannot be shown, so a later effect
// never appears ahead of an earlier one. For a draw followed by such an effect, the draw is kept
// and the flag comes back true.
std::pair<SceneViewModel, bool> projectHiddenAbilityEffects(const SceneViewModel& scene,
                                                            const engine::AbilityDefinition& ability,
                                                            const std::string& playerId) {
  SceneViewModel next = scene;
  for (const auto& effect : ability.effects) {
    if (!detail::effectTouchesHiddenInformationForScene(effect)) return {next, true};
    auto [projected, stopped] = projectHiddenPublicEffect(next, effect, playerId);
    next = std::move(projected);
    if (stopped) return {next, true};
  }
  return {next, false};
}

// Works in two answers when costs are due: the first pays them and keeps the pending effect, the
// next one plays the effects.
SceneViewModel optimisticResolvePendingWithoutChoice(const SceneViewModel& scene, const GameAction& action) {
  const auto* found = detail::pendingEffectForResolveAction(scene, action);
  if (!found) return scene;
  const PendingEffect pending = *found;
  if (!pending.costsPaid && !pending.ability.costs.empty()) {
    const auto paid = projectVisiblePendingCosts(scene, pending, action);
    // The effect is stored back with costsPaid set, so the next answer goes past this branch and
    // does not pay again.
    return detail::withProjectedLegalActions(paid.copyWith(
        {.pendingEffects = detail::pendingEffectsReplacing(paid, pending, pending.copyWith({.costsPaid = true}))}));
  }
  bool hidden = false;
  for (const auto& effect : pending.ability.effects) {
    hidden = hidden || detail::effectTouchesHiddenInformationForScene(effect);
  }
  // With no hidden-zone effect in the ability there is nothing to show here, and the scene stays
  // as it is.
  if (!hidden) return scene;
  auto [next, stopped] = projectHiddenAbilityEffects(scene, pending.ability, pending.ownerPlayerId);
  // The pending effect is dropped only if all its effects were shown. Otherwise it stays, and
  // projectedLegalActions then keeps the scene's present hints unless a choice is open.
  if (!stopped) next = next.copyWith({.pendingEffects = detail::pendingEffectsWithoutId(next, pending.id)});
  return detail::withProjectedLegalActions(next);
}

}  // namespace

namespace detail {

// Finds the effect an action answers, trying the named source card, then the viewer's only effect,
// then the only effect in the scene. Two effects for the viewer with no matching card are
// ambiguous and give null. The pointer refers into the scene, so it must not outlive it.
const PendingEffect* pendingEffectForResolveAction(const SceneViewModel& scene, const GameAction& action) {
  if (action.cardInstanceId) {
    for (const auto& pending : scene.pendingEffects) {
      if (pending.sourceCard.instanceId == *action.cardInstanceId) return &pending;
    }
  }
  const PendingEffect* viewerOwn = nullptr;
  int viewerCount = 0;
  for (const auto& pending : scene.pendingEffects) {
    if (pending.resolverPlayerId == scene.viewerPlayerId) {
      viewerOwn = &pending;
      ++viewerCount;
    }
  }
  if (viewerCount == 1) return viewerOwn;
  if (scene.pendingEffects.size() == 1) return &scene.pendingEffects.front();
  return nullptr;
}

SceneViewModel optimisticResolvePendingEffect(const SceneViewModel& scene, const GameAction& action) {
  const auto* current = scene.pendingEffectChoice();
  if (!current) return optimisticResolvePendingWithoutChoice(scene, action);
  // Tried before the zones, so an answer that counts as a revealed card arriving in hand never
  // reaches the switch, whatever zone the choice has.
  if (const auto arrival = projectableRevealedHandArrival(scene, action)) {
    return optimisticRevealedHandArrival(scene, *arrival);
  }
  const PendingEffectChoiceView choice = *current;
  switch (choice.zone) {
    case PendingEffectChoiceZone::fieldOrDon: return optimisticResolveFieldOrDonPendingEffect(scene, action, choice);
    case PendingEffectChoiceZone::field: return optimisticResolveFieldPendingEffect(scene, action, choice);
    case PendingEffectChoiceZone::handOrField: return optimisticResolveHandOrFieldCost(scene, action, choice);
    case PendingEffectChoiceZone::donDeck:
    case PendingEffectChoiceZone::donAttach:
    case PendingEffectChoiceZone::donActive:
    case PendingEffectChoiceZone::donMinus:
      // An answer without DON!! changes nothing and leaves the choice open, so it cannot be used
      // here to close one.
      if (action.selectedDonIds.empty()) return scene;
      return optimisticResolveDonChoice(scene, action, choice);
    default: return scene;
  }
}

}  // namespace detail

}  // namespace zelk::online::game_scene
