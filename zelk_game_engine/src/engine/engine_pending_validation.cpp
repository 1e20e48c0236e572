/*
 * Checks a player's answer to a pending effect before it is resolved: whether the action is
 * allowed at all, whether the answer fits the current choice, and whether costs and Life Triggers
 * can still be met. State, pending effect and action come in by const reference, so the checks
 * only read them. Most checks return an optional message in which nullopt means no objection;
 * unofferedPendingAnswerKey uses the same form to return the offending key.
 * pendingChoiceActionError is the hub for answers: it builds the choice descriptor, lets special
 * cases out early, then hands over to the DON!! or the card check. emptyPendingAnswerAccepted
 * sends an empty action through that same path, so both agree on what an empty answer means.
 */
#include "engine/engine_pending_validation.h"

#include <algorithm>
#include <set>
#include <vector>

#include "engine/engine_effect_board.h"
#include "engine/engine_effect_plan.h"
#include "engine/engine_effects.h"
#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// Only the exact text "true" sets a flag. A missing key, an empty value or "True" all read as not
// set.
bool pendingValidationFlagSet(const GameAction& action, const std::string& key) {
  const std::string* value = action.selectedTargets.find(key);
  return value && *value == "true";
}

// A DON!! or Life step of a fixed number takes the cards its choice offers: an answer naming
// none of them is no answer, and the player who wants none declines instead.
bool fixedDonOrLifeStepAnsweredWithNothing(const GameState& state, const PendingEffect& pending,
                                           const PendingChoiceDescriptor& choice, const GameAction& action) {
  using Zone = PendingEffectChoiceZone;
  const bool donZone = choice.zone == Zone::donActive || choice.zone == Zone::donMinus || choice.zone == Zone::donDeck;
  // Required choices leave here because the zone checks already report a missing answer for them
  // through missingAnswer. With no targets on offer there is nothing the player could have named,
  // so an empty answer is not an error.
  if (!choice.optional || !(donZone || choice.zone == Zone::life) || choice.targets.empty()) return false;
  if (!action.selectedDonIds.empty() || descriptorUsesSpecialPayload(choice, action)) return false;
  // A key sent with an empty value counts as unanswered, the same reading the card check uses when
  // it collects ids.
  const auto answered = [&](const std::string& key) {
    const std::string* value = action.selectedTargets.find(key);
    return value && !value->empty();
  };
  if (answered(choice.selectionKey)) return false;
  for (const auto& key : descriptorSelectionKeys(choice)) {
    if (answered(key)) return false;
  }
  // Uses the active effects of the step, so an effect that is not active now cannot force the
  // player to name a card.
  for (const auto& effect : activeEffectsForPendingStep(state, pending)) {
    const bool takesCards = effect.type == EffectType::donEffect || effect.type == EffectType::placeLifeAtBottomDeck;
    // An "up to" effect may take zero cards. One fixed-number effect among the step's active
    // effects is enough to make the empty answer an error.
    if (takesCards && effect.selectionMode != EffectSelectionMode::upTo) return true;
  }
  return false;
}

// DON!! and cards are both looked up by the target's instanceId, so one test serves the DON!!,
// card and rest-then-power checks.
bool isTarget(const PendingChoiceDescriptor& choice, const std::string& id) {
  return std::any_of(choice.targets.begin(), choice.targets.end(),
                     [&](const PendingEffectTargetView& target) { return target.instanceId == id; });
}

// A template because the checks pass both a std::vector and the action's own id list. For a, b, a
// the third insert fails and the result is true; an empty list has no repeat.
template <typename List>
bool hasRepeat(const List& ids) {
  std::set<std::string> seen;
  for (const auto& id : ids) {
    if (!seen.insert(id).second) return true;
  }
  return false;
}

// Decides what an empty answer means: acceptable for an optional choice, otherwise an error that
// reuses the zone's prompt as its message.
std::optional<std::string> missingAnswer(const PendingChoiceDescriptor& choice) {
  if (choice.optional) return std::nullopt;
  return pendingChoiceZoneMessage(choice.zone);
}

// Searches all effects of the step, active or not. The caller only asks whether such an effect
// exists before it reads the stored DON!! ids.
std::optional<EffectDefinition> restDonEffectOfStep(const PendingEffect& pending) {
  for (const auto& effect : effectsForPendingStep(pending)) {
    if (effect.type == EffectType::donEffect && effect.donAction == EffectDonAction::rest) return effect;
  }
  return std::nullopt;
}


// The filter is tested with an empty action, so the count depends on the board and not on what the
// player has picked so far.
std::int64_t matchingCount(const GameState& state, const ImmutableList<GameCard>& cards, const EffectFilter& filter) {
  return std::count_if(cards.begin(), cards.end(), [&](const GameCard& card) {
    return definitionMatchesFilter(state, card, filter, emptyAction());
  });
}

// How many cards of the cost's source could pay it now.
std::int64_t costCandidateCount(const GameState& state, const PendingEffect& pendingEffect,
                                const AbilityCostDescriptor& descriptor, const GamePlayer& player,
                                std::int64_t needed) {
  const EffectFilter& filter = descriptor.filter;
  const std::string& sourceId = pendingEffect.sourceCard.instanceId;
  // When the cost rests Characters, cards already rested or barred from resting cannot pay and are
  // left out. The opponent's cost area case passes false, because there the Characters are not the
  // cards being rested by this test.
  const auto matchingCharacters = [&](const GamePlayer& owner, bool restableOnly) {
    return std::count_if(owner.characters.begin(), owner.characters.end(), [&](const BoardCard& card) {
      if (restableOnly && (card.rested || cardCannotBeRested(state, card.card.instanceId))) return false;
      return boardMatchesFilter(state, card, filter, emptyAction(), std::nullopt, sourceId);
    });
  };
  // The stage is tested for presence first, since an empty slot must not be dereferenced.
  const bool stageMatches =
      player.stage && definitionMatchesFilter(state, player.stage->card, filter, emptyAction());
  // Sources that can be counted return a count. Yes-or-no sources return needed or 0, so that the
  // caller's single comparison either passes or fails as a whole: with needed 2, an available
  // source board gives 2 and an unavailable one gives 0.
  switch (descriptor.source) {
    // Returning needed makes this source pass the count check whatever the board looks like.
    case AbilityCostSource::activationChoice: return needed;
    case AbilityCostSource::costArea:
      return std::count_if(player.costArea.begin(), player.costArea.end(), [](const DonCard& don) { return !don.rested; });
    case AbilityCostSource::attachedDon: return static_cast<std::int64_t>(attachedDonIds(player).size());
    case AbilityCostSource::donField: return availableDonMinusCount(player, filter);
    case AbilityCostSource::hand: return matchingCount(state, player.hand, filter);
    case AbilityCostSource::trash: return matchingCount(state, player.trash, filter);
    case AbilityCostSource::deck: return static_cast<std::int64_t>(player.deck.size());
    case AbilityCostSource::life:
      return static_cast<std::int64_t>(lifeCardsForSelection(player, descriptor.lifeSelection).size());
    case AbilityCostSource::sourceBoard: return sourceBoardCostAvailable(state, pendingEffect, descriptor) ? needed : 0;
    case AbilityCostSource::ownLeader: return ownLeaderCostAvailable(state, pendingEffect) ? needed : 0;
    case AbilityCostSource::ownCharacters:
      return matchingCharacters(player, descriptor.destination == AbilityCostDestination::boardRested);
    // Both a rested DON!! and a matching Character of the opponent are required, so the smaller
    // count is the limit: 3 rested DON!! and 1 matching Character give 1. Without an opponent
    // nothing can pay.
    case AbilityCostSource::opponentCostArea: {
      const GamePlayer* opponent = findOpponent(state, player.playerId);
      if (!opponent) return 0;
      const auto rested = std::count_if(opponent->costArea.begin(), opponent->costArea.end(),
                                        [](const DonCard& don) { return don.rested; });
      return std::min<std::int64_t>(rested, matchingCharacters(*opponent, false));
    }
    // Walks the Characters of every player, the payer's own included, and counts a card only if it
    // is actionable for the payer and also matches the filter.
    case AbilityCostSource::fieldCharacters: {
      std::int64_t count = 0;
      for (const auto& owner : state.players) {
        for (const auto& card : owner.characters) {
          if (removalTargetIsActionable(state, card, player.playerId) &&
              boardMatchesFilter(state, card, filter, emptyAction(), std::nullopt, sourceId)) {
            ++count;
          }
        }
      }
      return count;
    }
    case AbilityCostSource::ownStage: return stageMatches ? 1 : 0;
    // Board cards and DON!! can pay together, so the two candidate lists are added. A cost that
    // rests its cards passes activeOnly to both lists.
    case AbilityCostSource::ownBoardCards: {
      const bool activeOnly = descriptor.destination == AbilityCostDestination::boardRested;
      return static_cast<std::int64_t>(
          ownBoardCardCostCandidates(state, player, filter, emptyAction(), activeOnly, sourceId).toVector().size() +
          ownCardCostDonCandidates(player, filter, activeOnly).toVector().size());
    }
    // The stage adds at most one: two matching hand cards and a matching stage make 3.
    case AbilityCostSource::handOrOwnStage: return matchingCount(state, player.hand, filter) + (stageMatches ? 1 : 0);
  }
  // Reached when no case matches the source. Zero candidates then fail any cost that needs at
  // least one.
  return 0;
}


}  // namespace

// --- Action checks ----------------------------------------------------------------------

ActionValidation validateResolvePendingEffectAction(const GameState& state, const GameAction& action) {
  // The pending effect is looked up by the acting player, so an action from someone with nothing
  // to answer is rejected before its flags are read.
  const auto pending = pendingForPlayer(state, action.playerId);
  if (!pending) {
    return ActionValidation::rejectedCode(GameErrorCodes::noPendingEffect, "There is no pending effect for this player.");
  }
  // Only the direct hand trash flag is judged here. The chosen targets are not looked at;
  // pendingChoiceActionError does that.
  if (!pendingValidationFlagSet(action, "__directHandTrash") || directHandTrashAllowedForPending(state, *pending)) {
    return ActionValidation::valid();
  }
  return ActionValidation::rejectedCode(GameErrorCodes::effectUnresolved,
                                        "This hand trash choice must be finalized before resolving.");
}

ActionValidation validateDeclinePendingEffectAction(const GameState& state, const GameAction& action) {
  const auto pending = pendingForPlayer(state, action.playerId);
  if (!pending) {
    return ActionValidation::rejectedCode(GameErrorCodes::noPendingEffect, "There is no pending effect for this player.");
  }
  // Without the group flag this is a plain decline, and the group and combat conditions below do
  // not apply.
  if (!pendingValidationFlagSet(action, "__declineSimultaneousGroup")) return ActionValidation::valid();
  // The flag declines a group only while its order is asked; otherwise the decline itself
  // says whether the effect may be declined.
  if (pendingAwaitsOrderChoice(state, *pending) && !simultaneousGroupCanBeDeclined(state, *pending)) {
    return ActionValidation::rejectedCode(GameErrorCodes::mandatoryEffect,
                                          "A mandatory effect in this group must be resolved.");
  }
  // From here the group may be declined, and the question is whether the action also moves combat
  // on. With activate true and no pass flag it does not, so it is accepted at once. Otherwise
  // combat must be in the attack step with this player defending; entering Counter and passing
  // defense share that condition and differ only in the rejection text.
  const bool passesDefense = pendingValidationFlagSet(action, "__passCombatDefense");
  if (action.activate && !passesDefense) return ActionValidation::valid();
  if (state.combat && state.combat->step == CombatStep::attack && state.combat->defenderPlayerId == action.playerId) {
    return ActionValidation::valid();
  }
  return ActionValidation::rejectedCode(GameErrorCodes::notBlockStep,
                                        passesDefense ? "Combat defense can only be passed after Opponent Attack effects."
                                                      : "Counter can only be entered after Opponent Attack effects.");
}

// --- The answer against the current choice ----------------------------------------------

std::string pendingChoiceZoneMessage(PendingEffectChoiceZone zone) {
  using Zone = PendingEffectChoiceZone;
  // These texts serve as the error for a missing answer, so each one tells the player what to
  // pick. The return after the switch covers a value that matches no case.
  switch (zone) {
    case Zone::field: return "Choose a valid target.";
    case Zone::fieldOrDon: return "Choose a Character or DON!!.";
    case Zone::hand: return "Choose a card from your hand.";
    case Zone::handOrField: return "Choose a card from your hand or field.";
    case Zone::handOrTrash: return "Choose a card from your hand or trash.";
    case Zone::life: return "Choose a Life card.";
    case Zone::trash: return "Choose a card from your trash.";
    case Zone::donAttach: return "Choose DON!! to attach.";
    case Zone::donActive: return "Choose a rested DON!!.";
    case Zone::donMinus: return "Choose DON!! to return.";
    case Zone::donDeck: return "Choose DON!! from your DON!! deck.";
    case Zone::deckTop: return "Choose the revealed top deck card.";
    case Zone::deckSearch: return "Choose a deck card.";
    case Zone::revealed: return "Choose a revealed card.";
    case Zone::deckOrder: return "Choose a deck order.";
    case Zone::deckDraw: return "Choose how many cards to draw.";
    case Zone::deckLook: return "Choose how many cards to look at.";
    case Zone::effectMode: return "Choose an effect mode.";
  }
  return "Choose a valid target.";
}

// The order of the checks matters. Special cases that accept an answer, or judge it by their own
// rules, come before the zone checks, which would otherwise reject an empty or differently shaped
// answer. The result nullopt means that this choice raises no objection.
std::optional<std::string> pendingChoiceActionError(const GameState& state, const PendingEffect& pending,
                                                    const GameAction& action) {
  // With no choice to answer there is nothing to compare the action with, so any action passes
  // this check.
  const auto choice = simplePendingEffectChoiceDescriptor(state, pending);
  if (!choice) return std::nullopt;
  if (fixedDonOrLifeStepAnsweredWithNothing(state, pending, *choice, action)) return pendingChoiceZoneMessage(choice->zone);
  if (descriptorUsesSpecialPayload(*choice, action)) return std::nullopt;
  if (isRestDonThenPowerChoiceDescriptor(*choice)) {
    return restDonThenPowerChoiceActionError(state, pending, *choice, action);
  }
  // Only "activate" counts as an answer here; a missing key or any other value returns the prompt.
  // An accepted value still goes on to the checks below.
  if (choice->selectionKey == "__optionalActivation") {
    const std::string* answer = action.selectedTargets.find("__optionalActivation");
    if (!answer || *answer != "activate") return pendingChoiceZoneMessage(choice->zone);
  }
  // A required choice may go unanswered when the engine can resolve it by itself because its
  // options are exhausted. An action that does carry an answer skips this exit and is checked in
  // full.
  if (!choice->optional && !actionIncludesPendingChoicePayload(pending, *choice, action) &&
      mandatoryPublicEffectChoiceCanAutoResolveWhenExhausted(state, pending, *choice)) {
    return std::nullopt;
  }
  const bool handZone = choice->zone == PendingEffectChoiceZone::hand;
  const bool handOrField = choice->zone == PendingEffectChoiceZone::handOrField;
  // A hidden hand choice without an answer is let through when that hand is empty, since no card
  // could be named. For hand or field the target list must be empty as well, because the field may
  // still offer something.
  if (choice->privacy == PendingChoicePrivacy::hidden && (handZone || handOrField) &&
      !SubmittedEffectChoices::fromAction(action).value(choice->selectionKey)) {
    const auto handPlayerId = handChoiceTargetPlayerId(state, pending, choice->zone, choice->selectionKey);
    // Falls back to the effect's owner when the choice names no hand player. A player who cannot
    // be found is treated as having an empty hand.
    const GamePlayer* handPlayer = findPlayer(state, handPlayerId.value_or(pending.ownerPlayerId));
    const bool handEmpty = !handPlayer || handPlayer->hand.empty();
    if (handEmpty && (handZone || choice->targets.empty())) return std::nullopt;
  }
  // These three zones are answered through selectedDonIds. Other zones, fieldOrDon and donAttach
  // among them, go to the card check, which reads selectedTargets and may add DON!! ids.
  switch (choice->zone) {
    case PendingEffectChoiceZone::donActive:
    case PendingEffectChoiceZone::donDeck:
    case PendingEffectChoiceZone::donMinus: return donPendingChoiceActionError(*choice, action);
    default: return cardPendingChoiceActionError(pending, *choice, action);
  }
}

// Gathers the ids from every key of the choice into one list, then tests it for presence, repeats,
// count and membership in that order. The first failed test decides the message.
std::optional<std::string> cardPendingChoiceActionError(const PendingEffect& pending,
                                                        const PendingChoiceDescriptor& choice,
                                                        const GameAction& action) {
  if (!action.selectedDonIds.empty() && choice.zone != PendingEffectChoiceZone::fieldOrDon &&
      !pendingChoiceAcceptsOwnCardCostDonIds(choice)) {
    return "This pending choice does not use DON!!.";
  }
  std::vector<std::string> answer;
  const auto collect = [&](const std::string& key) {
    const std::string* value = action.selectedTargets.find(key);
    if (value && !value->empty()) answer.push_back(*value);
  };
  for (const auto& key : descriptorSelectionKeys(choice)) collect(key);
  // The main key is collected separately only when the key list is filled and lacks it. Collecting
  // one key twice would put its value in the list twice, and the repeat check would reject a good
  // answer.
  if (!choice.selectionKeys.empty() && !containsId(choice.selectionKeys, choice.selectionKey)) {
    collect(choice.selectionKey);
  }
  // DON!! ids share the list with cards and so count toward the same limits: one card and two
  // DON!! make 3 selections.
  for (const auto& id : action.selectedDonIds) answer.push_back(id);

  // Stands before the minimum check on purpose. An optional choice with a minimum of 2 accepts no
  // selection at all but rejects a single one.
  if (answer.empty()) return missingAnswer(choice);
  if (hasRepeat(answer)) return "Choose distinct targets.";
  const auto count = static_cast<std::int64_t>(answer.size());
  // Fewer hand cards than asked come only one drag at a time, each staged until the last.
  const bool staged = pendingAllowsPartialStagedHandTrash(pending) && pendingValidationFlagSet(action, "__directHandTrash");
  if (choice.minSelections > 0 && count < choice.minSelections && !staged) {
    return "Choose at least " + std::to_string(choice.minSelections) + " targets.";
  }
  // There is no special meaning for 0 here: a maximum of 0 rejects any answer that names
  // something.
  if (count > choice.maxSelections) return "Choose up to " + std::to_string(choice.maxSelections) + " targets.";
  const bool hiddenDeckTop =
      choice.privacy == PendingChoicePrivacy::hidden && choice.zone == PendingEffectChoiceZone::deckTop;
  for (const auto& entry : answer) {
    if (isTarget(choice, entry)) continue;
    // A hidden top deck card may be named by an id built from the owner's player id, so the answer
    // need not carry the card's own instance id.
    if (hiddenDeckTop && entry == hiddenTopDeckSelectionId(pending.ownerPlayerId)) continue;
    return "Chosen target is not valid for this effect.";
  }
  return std::nullopt;
}

// Reads only selectedDonIds. An id placed in selectedTargets does not count as an answer to these
// zones.
std::optional<std::string> donPendingChoiceActionError(const PendingChoiceDescriptor& choice, const GameAction& action) {
  const auto& ids = action.selectedDonIds;
  if (ids.empty()) return missingAnswer(choice);
  if (hasRepeat(ids)) return "Choose each DON!! only once.";
  const auto count = static_cast<std::int64_t>(ids.size());
  if (choice.minSelections > 0 && count < choice.minSelections) {
    return "Choose at least " + std::to_string(choice.minSelections) + " DON!!.";
  }
  // A limit of 0 or less switches the upper bound off, unlike in the card check.
  const std::int64_t limit = descriptorPublicSelectionLimit(choice);
  if (limit > 0 && limit < count) return "Choose up to " + std::to_string(choice.maxSelections) + " DON!!.";
  for (const auto& id : ids) {
    if (!isTarget(choice, id)) return "Chosen DON!! is not valid for this effect.";
  }
  return std::nullopt;
}

// This choice can be answered over several actions: a DON!! sent alone is one step, and a target
// closes the choice. For example, an action with one DON!! passes; once that DON!! is stored, a
// later action may send only the target.
std::optional<std::string> restDonThenPowerChoiceActionError(const GameState& state, const PendingEffect& pending,
                                                             const PendingChoiceDescriptor& choice,
                                                             const GameAction& action) {
  const std::vector<std::string> fresh = action.selectedDonIds.vector();
  const auto restEffect = restDonEffectOfStep(pending);
  // Earlier DON!! count only if the step has an effect that rests DON!!; otherwise the list starts
  // empty.
  const std::vector<std::string> stored =
      restEffect ? storedRestDonThenPowerDonIds(pending) : std::vector<std::string>{};
  const std::string* targetValue = action.selectedTargets.find(choice.selectionKey);
  const std::optional<std::string> target =
      targetValue && !targetValue->empty() ? std::optional<std::string>(*targetValue) : std::nullopt;
  constexpr const char* restFirst = "Rest at least 1 DON!!, then choose a valid target.";

  // An empty answer passes only before anything has been rested. Once a DON!! is stored, the
  // player has to name the target.
  if (fresh.empty() && !target) {
    if (!stored.empty()) return "Choose a valid target after resting DON!!.";
    return std::nullopt;
  }
  // Without a target, exactly one DON!! may be sent per action. Several at once are allowed only
  // together with the target.
  if (!target && fresh.size() != 1) return restFirst;
  // The target needs at least one DON!! behind it, either in this action or stored from an earlier
  // one.
  if (target && fresh.empty() && stored.empty()) return restFirst;
  if (hasRepeat(fresh)) return "Choose each DON!! only once.";
  for (const auto& id : fresh) {
    if (containsId(stored, id)) return "Chosen DON!! was already used for this effect.";
  }
  // The limit covers stored and new DON!! together and leaves the target out. With a maximum of 3
  // and 2 stored, one more passes and two more are rejected.
  if (static_cast<std::int64_t>(stored.size() + fresh.size()) > choice.maxSelections) {
    return "Choose up to " + std::to_string(choice.maxSelections) + " DON!!.";
  }
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  // With activeOnly a rested DON!! is not found; without it any DON!! in the cost area is. If the
  // owner cannot be found the result is false, so new DON!! ids are rejected.
  const auto inCostArea = [&](const std::string& id, bool activeOnly) {
    return owner && std::any_of(owner->costArea.begin(), owner->costArea.end(), [&](const DonCard& don) {
             return don.id == id && (!activeOnly || !don.rested);
           });
  };
  for (const auto& id : fresh) {
    // A new DON!! must still be active as well as offered, because the effect is going to rest it.
    if (!inCostArea(id, true) || !isTarget(choice, id)) return "Chosen DON!! is not valid for this effect.";
  }
  // The target list also holds the DON!! that can be rested, so being on it is not enough: an id
  // from the owner's cost area, rested or active, cannot be the target.
  if (target && (!isTarget(choice, *target) || inCostArea(*target, false))) return "Choose a valid target.";
  return std::nullopt;
}

// Tests whether an answer is present, not whether it is right. A key counts even when its value is
// empty, while the card check skips empty values.
bool actionIncludesPendingChoicePayload(const PendingEffect&, const PendingChoiceDescriptor& descriptor,
                                        const GameAction& action) {
  const auto& answers = action.selectedTargets;
  const bool hasDon = !action.selectedDonIds.empty();
  const auto hasAnyKey = [&] {
    const auto keys = descriptorSelectionKeys(descriptor);
    return std::any_of(keys.begin(), keys.end(), [&](const std::string& key) { return answers.contains(key); });
  };
  using Zone = PendingEffectChoiceZone;
  switch (descriptor.zone) {
    case Zone::donAttach: return answers.contains(descriptor.selectionKey) || hasDon;
    case Zone::fieldOrDon: return hasAnyKey() || hasDon;
    case Zone::donActive:
    case Zone::donDeck:
    case Zone::donMinus: return hasDon;
    // Revealed cards can be answered by ordering them instead of picking one, so either order key
    // counts as an answer.
    case Zone::revealed:
      return answers.contains(descriptor.selectionKey) || answers.contains("deckOrder") || answers.contains("bottomOrder");
    case Zone::deckOrder: return answers.contains("deckOrder");
    default: return hasAnyKey();
  }
}

// --- Cost availability ------------------------------------------------------------------

std::optional<std::string> costAvailabilityError(const GameState& state, const PendingEffect& pendingEffect,
                                                 const AbilityCostDescriptor& descriptor) {
  const GamePlayer* player = findPlayer(state, pendingEffect.ownerPlayerId);
  if (!player) return "The remaining cost is not available.";
  // Turning Life cards depends on which way particular cards face, which a plain count cannot
  // show, so it has its own check. Its detailed message is replaced by the general one here.
  if (descriptor.source == AbilityCostSource::life &&
      (descriptor.destination == AbilityCostDestination::lifeFaceUp ||
       descriptor.destination == AbilityCostDestination::lifeFaceDown)) {
    if (lifeFlipCostAvailabilityError(*player, descriptor)) return "The remaining cost is not available.";
    return std::nullopt;
  }
  // A variable DON!! cost needs only its minimum to be payable. A fixed DON!! return counts what
  // is still unpaid, so DON!! returned earlier is not demanded again. Other costs need their full
  // amount. minAmount must hold a value whenever isVariableDonMinus() is true, as it is
  // dereferenced directly.
  const std::int64_t needed = descriptor.isVariableDonMinus() ? *descriptor.minAmount
                              : descriptor.isDonMinus()       ? remainingDonMinusCostAmount(pendingEffect, descriptor)
                                                              : descriptor.amount;
  // With 2 needed, one candidate fails and two pass. A need of 0 passes even with no candidates.
  if (costCandidateCount(state, pendingEffect, descriptor, *player, needed) < needed) {
    return "The remaining cost is not available.";
  }
  return std::nullopt;
}

std::optional<std::string> lifeFlipCostAvailabilityError(const GamePlayer& player,
                                                         const AbilityCostDescriptor& descriptor) {
  // The size is tested before any card is looked at, so a shortage is reported as such and not as
  // a card facing the wrong way.
  if (static_cast<std::int64_t>(player.life.size()) < descriptor.amount) return "There are not enough Life cards.";
  const bool faceUp = descriptor.destination == AbilityCostDestination::lifeFaceUp;
  const bool faceDown = descriptor.destination == AbilityCostDestination::lifeFaceDown;
  std::optional<std::string> error;
  // A card that already faces the requested way cannot pay: turning face-up needs a face-down
  // card, and the reverse. The callback returns false once an error is set.
  lifeFlipCostIndices(player, descriptor).forEach([&](std::int64_t index) {
    const bool isUp = player.life[static_cast<std::size_t>(index)].faceUp;
    if (faceUp && isUp) error = "Life cards must be face-down to turn face-up.";
    if (faceDown && !isUp) error = "Life cards must be face-up to turn face-down.";
    return !error;
  });
  return error;
}

// --- Life Triggers and played sources ---------------------------------------------------

std::optional<std::string> triggerActivationCostError(const GameState& state, const PendingEffect& pendingEffect) {
  // Applies only while the player still has to decide on the Life Trigger; at any other time there
  // is no objection.
  if (!pendingAwaitsLifeTriggerDecision(pendingEffect)) return std::nullopt;
  const CardDefinition& definition = cardDefinition(state, pendingEffect.sourceCard.publicId);
  // The condition check takes a board card, but the Trigger's source is a plain card, so a
  // temporary one is built with its printed power and the current turn. It lives only for this
  // function and is not placed in the state.
  const BoardCard stand{.card = pendingEffect.sourceCard, .basePower = definition.power,
                        .playedTurnNumber = state.turnNumber};
  if (!activationConditionsMet(state, pendingEffect.ownerPlayerId, &stand, pendingEffect.ability)) {
    return "Trigger condition is not met.";
  }
  if (auto error = mandatoryLifeTriggerEffectAvailabilityError(state, pendingEffect)) return error;
  // Costs are demanded up front only for an ability that has some and is not optional. A Trigger
  // that activates an optional main effect is exempt as well.
  if (!pendingEffect.ability.costs.empty() && !pendingEffect.ability.optional &&
      !lifeTriggerActivatesOptionalMainEffect(pendingEffect)) {
    return remainingMixedCostsAvailabilityError(state, pendingEffect);
  }
  return std::nullopt;
}

std::optional<std::string> mandatoryLifeTriggerEffectAvailabilityError(const GameState& state,
                                                                       const PendingEffect& pending) {
  // Abilities with costs are left to the cost check in triggerActivationCostError, so this one
  // covers only Triggers without costs.
  if (!pending.ability.costs.empty()) return std::nullopt;
  const std::vector<EffectDefinition> active = activeEffectsForPendingStep(state, pending);
  if (active.empty()) return std::nullopt;
  // Looks at the first active effect only; later effects of the step do not stop the Trigger.
  const EffectDefinition& effect = active.front();
  // The check concerns only effects that must move at least one Life card to a hand. An "up to"
  // effect can resolve with none, so it is not held back.
  const bool takesLife = effect.type == EffectType::zoneMoveEffect &&
                         effect.zoneMoveSource == EffectZoneMoveSource::life &&
                         effect.zoneMoveDestination == EffectZoneMoveDestination::hand &&
                         effect.selectionMode != EffectSelectionMode::upTo && effect.amount > 0 &&
                         (effect.target == EffectTarget::ownLife || effect.target == EffectTarget::opponentLife);
  if (!takesLife) return std::nullopt;
  const std::string lifeOwner =
      effect.target == EffectTarget::ownLife ? pending.ownerPlayerId : state.otherPlayerId(pending.ownerPlayerId);
  const GamePlayer* player = findPlayer(state, lifeOwner);
  // A Life owner who cannot be found gives an empty list, which ends in the same error as having
  // no matching Life card.
  const std::vector<GameCard> eligible =
      player ? lifeCardsForSelection(*player, effect.lifeSelection) : std::vector<GameCard>{};
  // Each card is tested as if it had been chosen, through a probe action that names it under the
  // effect's selection key. One match is enough: an effect with amount 2 and a single eligible
  // card still passes.
  const bool anyMatches = std::any_of(eligible.begin(), eligible.end(), [&](const GameCard& card) {
    return definitionMatchesFilter(state, card, effect.filter,
                                   probeAction(pending.resolverPlayerId, {{effect.selectionKey, card.instanceId}}));
  });
  if (anyMatches) return std::nullopt;
  return "Trigger effect cannot be resolved.";
}

// Turns a yes-or-no result into the message form of the other checks, with the same text that
// costAvailabilityError gives for a single cost.
std::optional<std::string> remainingMixedCostsAvailabilityError(const GameState& state, const PendingEffect& pending) {
  if (remainingAbilityCostsCanBeCompleted(state, pending)) return std::nullopt;
  return "The remaining cost is not available.";
}

std::optional<std::string> validatePendingSourcePlaySelection(const GameState& state, const PendingEffect& pending,
                                                              const EffectDefinition& effect,
                                                              const std::string& chosenInstanceId) {
  const GameCard& source = pending.sourceCard;
  // The effect plays its own source card, so no other id is accepted, not even another copy of the
  // same card.
  if (chosenInstanceId != source.instanceId) return "The chosen source card is not valid.";
  const auto definition = state.cardDefinitions.find(source.publicId);
  if (!definition || definition->type != CardType::character) return "Only Character cards can be played.";
  // A source recorded as being in the trash may have left it since the effect was queued, so its
  // instance is looked up there again.
  if (pending.sourceZone == "trash") {
    const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
    const bool inTrash = owner && std::any_of(owner->trash.begin(), owner->trash.end(), [&](const GameCard& card) {
                           return card.instanceId == source.instanceId;
                         });
    if (!inTrash) return "The chosen card is not available from that zone.";
  }
  // The filter is tested with a probe action of the resolver that carries the chosen id, as in the
  // Life Trigger check.
  if (!definitionMatchesFilter(state, source, effect.filter,
                               probeAction(pending.resolverPlayerId, {{effect.selectionKey, chosenInstanceId}}))) {
    return "The chosen Character does not match this effect.";
  }
  return std::nullopt;
}

// --- Answer keys ------------------------------------------------------------------------

namespace {

// Lists the keys that are accepted whatever the current choice offers, because they carry flags,
// orders and counts rather than a pick from its targets. A new key of this kind has to be added
// here, or unofferedPendingAnswerKey will report it whenever the choice does not offer it.
bool isRuleAnswerKey(const std::string& key) {
  static const std::set<std::string, std::less<>> fixed{
      "__effectOrder",      "__optionalActivation",     "__instantRevealAck",       "__finalizeVariableDonMinus",
      "__finalizeHandTrash", "__directRevealedTrash",    "__directRevealedAddToHand", "__koReplacement",
      "__koReplacementHandTrash", "__directHandTrash",   "__declineSimultaneousGroup", "__passCombatDefense",
      "givePowerPerRestedDonToLeaderOrType", "lookCount", "drawCount", "deckOrder", "bottomOrder", "lifeToTopDeck",
      "deckPlacement", "replacement", "costCharacter"};
  // Keys of these two families are recognised by their own tests instead of being listed.
  return fixed.contains(key) || isKoReplacementHandTrashSelectionKey(key) || isCostBoardCardSelectionKey(key);
}

}  // namespace

// Returns the first key that neither the current choice nor the rules know. If the choice offers
// only "target", an action with "target" and "foo" yields "foo". Values are not examined, and
// other action types or a player without a pending effect yield nullopt.
std::optional<std::string> unofferedPendingAnswerKey(const GameState& state, const GameAction& action) {
  if (action.type != GameActionType::resolvePendingEffect && action.type != GameActionType::declinePendingEffect) {
    return std::nullopt;
  }
  const auto pending = pendingForPlayer(state, action.playerId);
  if (!pending) return std::nullopt;
  std::set<std::string> offered;
  // Without a current choice the offered set stays empty, and only rule keys pass.
  if (const auto choice = simplePendingEffectChoiceDescriptor(state, *pending)) {
    offered.insert(choice->selectionKey);
    for (const auto& key : descriptorSelectionKeys(*choice)) offered.insert(key);
    // A target can bring selection keys of its own that the descriptor's list need not contain, so
    // they are added too.
    for (const auto& target : choice->targets) {
      for (const auto& key : target.selectionKeys) offered.insert(key);
    }
  }
  for (const auto& [key, value] : action.selectedTargets) {
    if (!offered.contains(key) && !isRuleAnswerKey(key)) return key;
  }
  return std::nullopt;
}

// Tells whether resolving with nothing chosen would go through. A missing choice or a required one
// gives false at once.
bool emptyPendingAnswerAccepted(const GameState& state, const PendingEffect& pending) {
  const auto choice = simplePendingEffectChoiceDescriptor(state, pending);
  if (!choice || !choice->optional) return false;
  // Built as the resolver's own resolve action with no targets or DON!!, so the regular check
  // judges it like a submitted answer.
  const GameAction empty{.type = GameActionType::resolvePendingEffect, .playerId = pending.resolverPlayerId,
                         .cardInstanceId = pending.sourceCard.instanceId};
  if (pendingChoiceActionError(state, pending, empty)) return false;
  // A field effect on a fixed number of targets takes one while the field holds a card it
  // could take, even in an ability the player may decline: the resolve reads its targets
  // from the empty answer as it would from any other.
  if (choice->zone == PendingEffectChoiceZone::field) {
    for (const auto& effect : activeEffectsForPendingStep(state, pending)) {
      const EngineEffectPlan plan = EngineEffectPlan::from(pending, effect);
      // Yields null for an effect whose plan is not a board plan; such effects do not stand in the
      // way of an empty answer.
      const auto* board = std::get_if<BoardEffectPlan>(&plan.kind);
      if (board && boardEffectAnswerError(state, pending, board->descriptor, empty)) return false;
    }
  }
  return true;
}

}  // namespace zelk::engine::detail
