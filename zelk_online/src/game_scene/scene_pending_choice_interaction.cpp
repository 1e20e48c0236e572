/*
 * Classifies a pending effect choice, checks the cards picked for it and builds the action that
 * answers it. The classification uses the choice's zone, intent, flags and selection keys, and
 * later checks depend on it: DON!! choices are counted, while other picks must each find a
 * selection key. A selection grows through canAddSelection, is tested by canFinalizeSelection and
 * leaves through resolveSelection; chooseInstance answers with a single click instead. No state is
 * kept here, so the caller holds the selected ids between calls.
 */
#include "game_scene/scene_pending_choice_interaction.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <regex>
#include <unordered_map>
#include <unordered_set>

namespace zelk::online::game_scene {

using engine::PendingEffectChoiceIntent;
using engine::PendingEffectChoiceZone;
using Interaction = ScenePendingChoiceInteraction;
using Choice = engine::PendingEffectChoiceView;
using Ids = std::vector<std::string>;

namespace {

// The family's word alone, or directly followed by decimal digits.
bool isKeyOfFamily(const std::string& key, std::string_view word) {
  // The whole rest of the key must be digits: costHandCard and costHandCard2 belong to
  // costHandCard, while costHandCards does not.
  if (!std::string_view(key).starts_with(word)) return false;
  return std::all_of(key.begin() + static_cast<std::ptrdiff_t>(word.size()), key.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool allKeysOfFamily(const Choice& choice, std::string_view word) {
  const auto keys = choice.effectiveSelectionKeys();
  // The empty test is needed because all_of is true for an empty list, which would put a choice
  // without keys into whichever family is asked for.
  return !keys.empty() &&
         std::all_of(keys.begin(), keys.end(), [&](const std::string& key) { return isKeyOfFamily(key, word); });
}

// Common gate of the hand kinds below. It reads the selectionKeys list itself, so a choice where
// that list is empty is not staged, whatever its intent.
bool isStageableHandChoice(const Choice& choice) {
  return choice.zone == PendingEffectChoiceZone::hand && !choice.progressive && !choice.selectionKeys.empty();
}

bool isRestDonThenPower(const Choice& choice) {
  return choice.zone == PendingEffectChoiceZone::fieldOrDon &&
         choice.selectionKey == "givePowerPerRestedDonToLeaderOrType";
}

bool pendingChoiceInteractionHasDuplicates(const Ids& ids) { return std::unordered_set<std::string>(ids.begin(), ids.end()).size() != ids.size(); }

bool containsId(const Ids& ids, const std::string& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

bool allValid(const Choice& choice, const Ids& ids) {
  const auto valid = choice.validInstanceIds();
  return std::all_of(ids.begin(), ids.end(), [&](const std::string& id) {
    return std::find(valid.begin(), valid.end(), id) != valid.end();
  });
}

// With limitOnlyWhenPositive, a limit below 1 means no upper bound; without it, a limit of 0
// admits only an empty selection. The minimum, duplicates and valid ids are checked in both cases.
bool canAssignDonSelection(const Choice& choice, const Ids& ids, bool limitOnlyWhenPositive) {
  const auto size = static_cast<std::int64_t>(ids.size());
  const auto limit = choice.publicSelectionLimit();
  if (size < choice.minSelections) return false;
  if ((!limitOnlyWhenPositive || limit >= 1) && size > limit) return false;
  return !pendingChoiceInteractionHasDuplicates(ids) && allValid(choice, ids);
}

// Gives the trimmed, lower-case label, so that names differing only in case or outer blanks
// compare equal. An unknown id or a blank label gives an empty string, which canAddSelection does
// not treat as a name.
std::string choiceTargetName(const Choice& choice, const std::string& id) {
  for (const auto& target : choice.targets) {
    if (target.instanceId != id) continue;
    const auto first = target.label.find_first_not_of(" \t\n\r\f\v");
    if (first == std::string::npos) return "";
    std::string name = target.label.substr(first, target.label.find_last_not_of(" \t\n\r\f\v") - first + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
  }
  return "";
}

const std::regex& choiceCostPattern() {
  // Expects a label already passed through normalizeChoiceLabel, since it matches lower case only.
  // Being static, the expression is compiled once, on first use.
  static const std::regex pattern(R"(^(?:cout|cost)\s+(\d+)$)");
  return pattern;
}

}  // namespace

// ---- classification

bool Interaction::isDonCountChoice(const Choice& choice) {
  return choice.zone == PendingEffectChoiceZone::donActive ||
         (choice.zone == PendingEffectChoiceZone::donMinus && !choice.progressive && choice.minSelections > 0);
}

// Either the intent or the key family marks a cost. The other hand kinds exclude costs first, so a
// choice whose keys are all costHandCard stays a cost even if its intent says handTrashEffect.
bool Interaction::isHandCostChoice(const Choice& choice) {
  return isStageableHandChoice(choice) &&
         (choice.intent == PendingEffectChoiceIntent::costPayment || allKeysOfFamily(choice, "costHandCard"));
}

bool Interaction::isHandTrashEffectChoice(const Choice& choice) {
  return isStageableHandChoice(choice) && !isHandCostChoice(choice) &&
         choice.intent == PendingEffectChoiceIntent::handTrashEffect;
}

bool Interaction::isHandRevealEffectChoice(const Choice& choice) {
  return isStageableHandChoice(choice) && !isHandCostChoice(choice) &&
         choice.intent == PendingEffectChoiceIntent::handRevealEffect;
}

bool Interaction::isHandPlacementEffectChoice(const Choice& choice) {
  return isStageableHandChoice(choice) && !isHandCostChoice(choice) && !isHandRevealEffectChoice(choice) &&
         !isHandTrashEffectChoice(choice) && choice.intent == PendingEffectChoiceIntent::handPlacementEffect;
}

bool Interaction::isStagedHandChoice(const Choice& choice) {
  return isStageableHandChoice(choice) && (isHandCostChoice(choice) || isHandRevealEffectChoice(choice) ||
                                           isHandTrashEffectChoice(choice) || isHandPlacementEffectChoice(choice));
}

// Multi here is wider than several cards: a required single card or an optional one counts too.
// Only a staged choice with at most one card, no minimum and no optional flag is left out.
bool Interaction::isMultiHandChoice(const Choice& choice) {
  return isStagedHandChoice(choice) && (choice.maxSelections > 1 || choice.minSelections > 0 || choice.optional);
}

bool Interaction::isTrashCostChoice(const Choice& choice) {
  return choice.zone == PendingEffectChoiceZone::trash && allKeysOfFamily(choice, "costTrashCard");
}

bool Interaction::isOwnCardRestCostChoice(const Choice& choice) {
  return choice.zone == PendingEffectChoiceZone::field && allKeysOfFamily(choice, "costBoardCard");
}

// Both conditions matter: the choice must allow more than one card, and there must be more than
// one key to hold them.
bool Interaction::isMultiFieldChoice(const Choice& choice) {
  return choice.zone == PendingEffectChoiceZone::field && choice.maxSelections > 1 &&
         choice.effectiveSelectionKeys().size() > 1;
}

bool Interaction::isMultiTrashChoice(const Choice& choice) {
  return choice.zone == PendingEffectChoiceZone::trash && choice.maxSelections > 1 &&
         choice.effectiveSelectionKeys().size() > 1;
}

bool Interaction::isMultiRevealedChoice(const Choice& choice) {
  return choice.zone == PendingEffectChoiceZone::revealed && choice.maxSelections > 1 &&
         choice.effectiveSelectionKeys().size() > 1;
}

bool Interaction::isMultiFieldOrDonChoice(const Choice& choice) {
  return choice.zone == PendingEffectChoiceZone::fieldOrDon && choice.maxSelections > 1;
}

// The cost must be one fixed number, so the minimum equals the maximum and is at least 1. A range
// such as 1 to 2 does not qualify.
bool Interaction::isExactRestDonCostChoice(const Choice& choice) {
  return choice.zone == PendingEffectChoiceZone::donActive && choice.selectionKey == "costDon" && !choice.restedOnly &&
         !choice.progressive && choice.minSelections >= 1 && choice.minSelections == choice.maxSelections;
}

// Covers progressive choices in the trash or deck that offer several cards or several keys. Trash
// costs are excluded, although they use the same zone.
bool Interaction::isDirectZoneEffectChoice(const Choice& choice) {
  const bool zone = choice.zone == PendingEffectChoiceZone::trash || choice.zone == PendingEffectChoiceZone::deckSearch ||
                    choice.zone == PendingEffectChoiceZone::deckLook;
  const auto keys = choice.effectiveSelectionKeys();
  return zone && choice.progressive && !isTrashCostChoice(choice) && !keys.empty() &&
         (choice.maxSelections > 1 || keys.size() > 1);
}

bool Interaction::isMultiSelectionChoice(const Choice& choice) {
  // Must come first: a progressive trash choice with several keys would otherwise also pass
  // isMultiTrashChoice below and be treated as both kinds.
  if (isDirectZoneEffectChoice(choice)) return false;
  return isMultiFieldChoice(choice) || isMultiFieldOrDonChoice(choice) || isExactRestDonCostChoice(choice) ||
         (isDonCountChoice(choice) && choice.zone == PendingEffectChoiceZone::donMinus) || isMultiHandChoice(choice) ||
         isMultiTrashChoice(choice) || isMultiRevealedChoice(choice);
}

bool Interaction::isInstantRevealAckChoice(const Choice& choice) {
  return choice.zone == PendingEffectChoiceZone::effectMode && choice.selectionKey == "__instantRevealAck";
}

bool Interaction::waitsForMotion(const Choice& choice) {
  switch (choice.zone) {
    case PendingEffectChoiceZone::revealed:
    case PendingEffectChoiceZone::deckLook:
    case PendingEffectChoiceZone::deckSearch:
    case PendingEffectChoiceZone::deckTop:
    case PendingEffectChoiceZone::deckOrder:
    case PendingEffectChoiceZone::deckDraw:
      return true;
    default:
      // Outside the zones listed above, a choice still waits when it acknowledges an instant
      // reveal or carries deck placement options, so a hand choice can wait too.
      return isInstantRevealAckChoice(choice) || !choice.deckPlacementOptions.empty();
  }
}

// Reads the number from a label in French or English: "  Cost   3 " is normalized to "cost 3" and
// gives 3. Any other wording gives no value.
std::optional<std::int64_t> Interaction::chooseCostTargetValue(const engine::PendingEffectTargetView& target) {
  const std::string label = detail::normalizeChoiceLabel(target.label);
  std::smatch match;
  if (!std::regex_match(label, match, choiceCostPattern())) return std::nullopt;
  const std::string digits = match[1].str();
  // Two digits at most, checked before the conversion so that stoll cannot run out of range on a
  // long number.
  if (digits.size() > 2) return std::nullopt;
  return std::stoll(digits);
}

// The label alone is not enough: each target must also read as a cost from 0 to 10, and no cost
// may occur twice. One target that fails turns the whole choice down.
bool Interaction::isChooseCostChoice(const Choice& choice) {
  if (choice.zone != PendingEffectChoiceZone::effectMode || choice.targets.empty()) return false;
  const std::string label = detail::normalizeChoiceLabel(choice.label);
  if (label != "choisis un cout" && label != "choose a cost") return false;
  std::unordered_set<std::int64_t> seen;
  for (const auto& target : choice.targets) {
    const auto value = chooseCostTargetValue(target);
    if (!value || *value < 0 || *value > 10 || !seen.insert(*value).second) return false;
  }
  return true;
}

// Sorts a copy, leaving the choice's own order alone. A label without a readable cost sorts as 0,
// and equal values keep their order.
std::vector<engine::PendingEffectTargetView> Interaction::sortedChooseCostTargets(const Choice& choice) {
  std::vector<engine::PendingEffectTargetView> targets(choice.targets.begin(), choice.targets.end());
  std::stable_sort(targets.begin(), targets.end(), [](const auto& a, const auto& b) {
    return chooseCostTargetValue(a).value_or(0) < chooseCostTargetValue(b).value_or(0);
  });
  return targets;
}

// ---- membership and key mapping

bool Interaction::isValidInstance(const Choice& choice, const std::string& id, bool isLeader) {
  // On the field the leader flag must match as well as the id. For other zones isLeader is ignored
  // and the id alone decides.
  if (choice.zone == PendingEffectChoiceZone::field) {
    return std::any_of(choice.targets.begin(), choice.targets.end(), [&](const auto& target) {
      return target.instanceId == id && target.isLeader == isLeader;
    });
  }
  const auto valid = choice.validInstanceIds();
  return std::find(valid.begin(), valid.end(), id) != valid.end();
}

// Gives each selected id a selection key of its own. The result can hold fewer entries than ids
// when they do not all fit, so callers compare the sizes to tell success.
engine::OrderedMap<std::string, std::string> Interaction::assignSelectedTargets(const Choice& choice, const Ids& ids) {
  const auto effectiveKeys = choice.effectiveSelectionKeys();
  std::unordered_map<std::string, std::vector<std::string>> candidates;
  bool anyOwnKeys = false;
  for (const auto& target : choice.targets) {
    if (!target.selectionKeys.empty()) anyOwnKeys = true;
    // A target without keys of its own may take any of the choice's effective keys.
    const auto& keys = target.selectionKeys.empty() ? effectiveKeys : target.selectionKeys;
    candidates[target.instanceId] = keys.vector();
  }
  std::vector<std::pair<std::string, std::string>> entries;
  // When no target restricts its keys, ids and keys are simply paired by position. Ids beyond the
  // last key are left out, which canMapSelectedTargets notices by the size.
  if (!anyOwnKeys) {
    for (std::size_t i = 0; i < ids.size() && i < effectiveKeys.size(); ++i) entries.emplace_back(effectiveKeys[i], ids[i]);
    return engine::OrderedMap<std::string, std::string>(std::move(entries));
  }
  // keysOf returns a reference, so the empty list for unknown ids has to outlive the call.
  static const std::vector<std::string> none;
  const auto keysOf = [&](const std::string& id) -> const std::vector<std::string>& {
    const auto found = candidates.find(id);
    return found == candidates.end() ? none : found->second;
  };
  Ids ordered = ids;
  // Ids with the fewest keys go first, which cuts down failed attempts. If a accepts k1 and k2 but
  // b only k1, b takes k1 first and a is left with k2. An id without keys comes to the front and
  // fails at once.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [&](const auto& a, const auto& b) { return keysOf(a).size() < keysOf(b).size(); });
  std::unordered_set<std::string> taken;
  // Depth-first search with backtracking: it takes a free key, tries to place the remaining ids
  // and moves on to the next key if they do not fit. It finds a full assignment whenever one
  // exists.
  const std::function<bool(std::size_t)> assign = [&](std::size_t position) {
    if (position == ordered.size()) return true;
    for (const auto& key : keysOf(ordered[position])) {
      if (taken.contains(key)) continue;
      taken.insert(key);
      entries.emplace_back(key, ordered[position]);
      if (assign(position + 1)) return true;
      // The entry and the taken mark must be undone together; otherwise a failed attempt would
      // block the key for later ones or leave a stale pair in the result.
      entries.pop_back();
      taken.erase(key);
    }
    return false;
  };
  // All or nothing on this path: if one id cannot be placed, the result is empty.
  if (!assign(0)) return {};
  return engine::OrderedMap<std::string, std::string>(std::move(entries));
}

namespace {

bool canMapSelectedTargets(const Choice& choice, const Ids& ids) {
  return Interaction::assignSelectedTargets(choice, ids).size() == ids.size();
}

}  // namespace

// ---- checks on a selection

bool Interaction::canAssignSelection(const Choice& choice, const Ids& ids) {
  // The zone test precedes the DON!! count test because the two read the limit differently: a
  // fieldOrDon limit below 1 sets no upper bound.
  if (choice.zone == PendingEffectChoiceZone::fieldOrDon) return canAssignDonSelection(choice, ids, true);
  if (isDonCountChoice(choice)) return canAssignDonSelection(choice, ids, false);
  // An empty selection passes here whatever the minimum is, while the DON!! routes above do
  // compare it with minSelections.
  if (ids.empty()) return true;
  if (choice.minSelections > 0 && static_cast<std::int64_t>(ids.size()) < choice.minSelections) return false;
  return canMapSelectedTargets(choice, ids);
}

// Adds the exact-or-empty rule to canAssignSelection: with that flag and a maximum of 3, zero or
// three cards may be confirmed, but not two.
bool Interaction::canFinalizeSelection(const Choice& choice, const Ids& ids) {
  if (!canAssignSelection(choice, ids)) return false;
  return ids.empty() || !choice.exactOrEmptySelection ||
         (choice.maxSelections > 0 && choice.maxSelections == static_cast<std::int64_t>(ids.size()));
}

bool Interaction::canAddSelection(const std::string& id, const Choice& choice, const Ids& ids, bool isLeader) {
  if (containsId(ids, id) || !isValidInstance(choice, id, isLeader)) return false;
  const auto limit = choice.publicSelectionLimit();
  // A limit of zero or less allows no additions at all.
  if (limit <= 0 || static_cast<std::int64_t>(ids.size()) >= limit) return false;
  // With distinctCardNames, a card is refused when a selected one has the same name. Cards without
  // a readable name never clash.
  if (choice.distinctCardNames) {
    const std::string name = choiceTargetName(choice, id);
    if (!name.empty() && std::any_of(ids.begin(), ids.end(), [&](const std::string& other) {
          return choiceTargetName(choice, other) == name;
        })) {
      return false;
    }
  }
  // canAssignSelection counts these choices instead of mapping them to keys, so no mapping is
  // tried here either.
  if (isDonCountChoice(choice) || choice.zone == PendingEffectChoiceZone::fieldOrDon) return true;
  // The whole selection is mapped again, not just the new card, since a newcomer may push an
  // earlier card to another key: a on k1 can move to k2 when b accepts only k1.
  Ids extended = ids;
  extended.push_back(id);
  return canMapSelectedTargets(choice, extended);
}

bool Interaction::hasAddableSelection(const Choice& choice, const Ids& ids) {
  return std::any_of(choice.targets.begin(), choice.targets.end(), [&](const auto& target) {
    return canAddSelection(target.instanceId, choice, ids, target.isLeader);
  });
}

// Tells whether a selection can be sent without a separate confirmation. It must already be final
// and not empty; choices that still need a placement, a reveal or the power step after resting
// DON!! are held back.
bool Interaction::shouldAutoValidateSelection(const Choice& choice, const Ids& ids) {
  if (isRestDonThenPower(choice) || ids.empty() || !canFinalizeSelection(choice, ids)) return false;
  if (choice.zone == PendingEffectChoiceZone::revealed && !choice.deckPlacementOptions.empty()) return false;
  if (isHandRevealEffectChoice(choice)) return false;
  const auto limit = choice.publicSelectionLimit();
  if (limit > 0 && static_cast<std::int64_t>(ids.size()) >= limit) return true;
  // Below the limit, these zones still finish when no further card can be added: with a limit of 3
  // but only two valid targets, the second pick completes the choice. Other zones wait for the
  // player.
  switch (choice.zone) {
    case PendingEffectChoiceZone::field:
    case PendingEffectChoiceZone::fieldOrDon:
    case PendingEffectChoiceZone::trash:
    case PendingEffectChoiceZone::donActive:
    case PendingEffectChoiceZone::donDeck:
      return !hasAddableSelection(choice, ids);
    default:
      return false;
  }
}

// Placement options can be offered at once, except when placing hand cards: there the player must
// first have picked a selection that can be assigned.
bool Interaction::secondaryChoiceIsReady(const Choice& choice, const Ids& ids) {
  if (choice.deckPlacementOptions.empty()) return false;
  if (!isHandPlacementEffectChoice(choice)) return true;
  return !ids.empty() && canAssignSelection(choice, ids);
}

// Leaves out the minimum that canAssignSelection enforces, so one card passes even when two are
// required. It still demands distinct cards that all find a key.
bool Interaction::canAssignPartialHandTrash(const Choice& choice, const Ids& ids) {
  return isHandTrashEffectChoice(choice) && !ids.empty() && !pendingChoiceInteractionHasDuplicates(ids) && canMapSelectedTargets(choice, ids);
}

// ---- answers

engine::GameAction Interaction::resolveSelection(const Choice& choice, const std::string& playerId, const Ids& ids,
                                                 const ScenePendingAnswerOptions& options) {
  engine::GameAction action{.type = engine::GameActionType::resolvePendingEffect, .playerId = playerId};
  // DON!! answers return early, so the option flags below have no effect on them.
  if (isDonCountChoice(choice)) {
    action.selectedDonIds = engine::ImmutableList<std::string>(ids);
    return action;
  }
  // A selection that cannot be mapped gives an incomplete or empty map, not an error. The caller
  // has to check it with canFinalizeSelection or, for a partial hand trash,
  // canAssignPartialHandTrash first.
  auto targets = assignSelectedTargets(choice, ids);
  // The options travel as reserved keys in the same map as the chosen cards, so a selection key
  // must not use one of these names.
  if (options.finalizeHandTrash) targets = targets.set("__finalizeHandTrash", "true");
  if (options.directHandTrash) targets = targets.set("__directHandTrash", "true");
  if (options.directRevealedTrash) targets = targets.set("__directRevealedTrash", "true");
  if (options.directRevealedAddToHand) targets = targets.set("__directRevealedAddToHand", "true");
  if (options.deckPlacement && !options.deckPlacement->empty()) targets = targets.set("deckPlacement", *options.deckPlacement);
  action.selectedTargets = std::move(targets);
  return action;
}

ScenePendingChoiceInteractionResult Interaction::chooseInstance(const Choice& choice, PendingEffectChoiceZone clickedZone,
                                                                const std::string& id, bool isLeader,
                                                                const std::string& playerId) {
  // The zones must be equal, so a hand click on a handOrField choice passes only if the caller
  // first turned its zone into handOrField through expectedZoneForCardSelection.
  if (clickedZone == choice.zone && isValidInstance(choice, id, isLeader)) {
    engine::GameAction action{.type = engine::GameActionType::resolvePendingEffect, .playerId = playerId};
    action.selectedTargets = {{choice.selectionKey, id}};
    return {.action = std::move(action)};
  }
  return {.errorMessage = detail::invalidPendingChoiceMessage(choice.zone)};
}

// ---- the dock's view of a choice

std::optional<PendingChoiceUiModel> PendingChoiceUiModel::from(const engine::PendingEffectChoiceView* choice) {
  if (!choice) return std::nullopt;
  return PendingChoiceUiModel{*choice};
}

std::vector<std::string> PendingChoiceUiModel::dockPlacementOptions() const { return choice.deckPlacementOptions.vector(); }

SceneInputMode PendingChoiceUiModel::inputMode() const {
  switch (choice.zone) {
    case PendingEffectChoiceZone::donAttach:
      return SceneInputMode::pendingDonAttach;
    case PendingEffectChoiceZone::donActive:
    case PendingEffectChoiceZone::donMinus:
    case PendingEffectChoiceZone::donDeck:
      return SceneInputMode::pendingDonCost;
    case PendingEffectChoiceZone::deckOrder:
      return SceneInputMode::pendingDeckOrder;
    default:
      return SceneInputMode::pendingTarget;
  }
}

// Precedence matters when several states hold at once: a pending choice comes before a Character
// replacement, which comes before a selected board card.
SceneInputMode PendingChoiceUiModel::inputModeFor(bool boardCardSelected, bool characterReplacementPending,
                                                  const engine::PendingEffectChoiceView* choice) {
  if (choice) return PendingChoiceUiModel{*choice}.inputMode();
  if (characterReplacementPending) return SceneInputMode::characterReplacement;
  if (boardCardSelected) return SceneInputMode::attackTarget;
  return SceneInputMode::normal;
}

// Translates the zone of a clicked card into the zone that the choice expects, so that combined
// zones accept clicks from their parts. A field click, for example, serves handOrField, fieldOrDon
// and donAttach. No value means that the click does not suit the choice.
std::optional<PendingEffectChoiceZone> ScenePendingChoiceInteraction::expectedZoneForCardSelection(
    const engine::PendingEffectChoiceView& choice, PendingEffectChoiceZone clickedZone) {
  const PendingEffectChoiceZone zone = choice.zone;
  if (zone == clickedZone) return zone;
  switch (clickedZone) {
    case PendingEffectChoiceZone::hand:
      if (zone == PendingEffectChoiceZone::handOrField || zone == PendingEffectChoiceZone::handOrTrash) return zone;
      break;
    case PendingEffectChoiceZone::trash:
      if (zone == PendingEffectChoiceZone::handOrTrash) return zone;
      break;
    case PendingEffectChoiceZone::field:
      if (zone == PendingEffectChoiceZone::handOrField || zone == PendingEffectChoiceZone::fieldOrDon ||
          zone == PendingEffectChoiceZone::donAttach) {
        return zone;
      }
      break;
    default:
      break;
  }
  return std::nullopt;
}

namespace detail {

// Lowers the case, trims the ends and reduces inner runs of blanks to one space: "  Choose  A Cost
// " becomes "choose a cost".
std::string normalizeChoiceLabel(const std::string& label) {
  std::string result;
  bool pendingBlank = false;
  // The unsigned type is required: isspace and tolower are undefined for negative values other
  // than EOF, which a plain char can hold for non-ASCII bytes.
  for (const unsigned char c : label) {
    if (std::isspace(c)) {
      // A blank is only remembered and is written before the next visible character. Leading
      // blanks are dropped because the result is still empty, and trailing ones because nothing
      // follows.
      pendingBlank = !result.empty();
      continue;
    }
    if (pendingBlank) result.push_back(' ');
    pendingBlank = false;
    result.push_back(static_cast<char>(std::tolower(c)));
  }
  return result;
}

const std::string& invalidPendingChoiceMessage(PendingEffectChoiceZone zone) {
  // Built once on first use and indexed by the enum, so the returned reference stays valid after
  // the call. A zone added to the enum without a line here would give an empty message.
  static const std::array<std::string, engine::enumCount<PendingEffectChoiceZone>()> messages = [] {
    std::array<std::string, engine::enumCount<PendingEffectChoiceZone>()> table;
    const auto put = [&](PendingEffectChoiceZone zone, const char* text) { table[engine::enumIndex(zone)] = text; };
    put(PendingEffectChoiceZone::field, "This card is not a valid target for this effect.");
    put(PendingEffectChoiceZone::fieldOrDon, "This card is not a valid target for this effect.");
    put(PendingEffectChoiceZone::hand, "Choose a valid card from your hand.");
    put(PendingEffectChoiceZone::handOrField, "Choose a valid card from your hand.");
    put(PendingEffectChoiceZone::handOrTrash, "Choose a valid card from your hand.");
    put(PendingEffectChoiceZone::life, "Choose a valid Life card.");
    put(PendingEffectChoiceZone::trash, "Choose a valid card from your trash.");
    put(PendingEffectChoiceZone::donAttach, "Choose the card that receives the DON!! cards.");
    put(PendingEffectChoiceZone::donActive, "Choose a valid rested DON!! card.");
    put(PendingEffectChoiceZone::donMinus, "Choose a DON!! card to return.");
    put(PendingEffectChoiceZone::donDeck, "Choose the DON!! deck.");
    put(PendingEffectChoiceZone::deckTop, "Choose the revealed card on top of the deck.");
    put(PendingEffectChoiceZone::deckSearch, "Choose a valid card from your deck.");
    put(PendingEffectChoiceZone::revealed, "Choose a valid revealed card.");
    put(PendingEffectChoiceZone::deckOrder, "Choose the deck order.");
    put(PendingEffectChoiceZone::deckDraw, "Choose how many cards to draw.");
    put(PendingEffectChoiceZone::deckLook, "Choose how many cards to look at.");
    put(PendingEffectChoiceZone::effectMode, "Choose an effect.");
    return table;
  }();
  return messages[engine::enumIndex(zone)];
}

}  // namespace detail

}  // namespace zelk::online::game_scene
