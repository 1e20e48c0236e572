/*
 * Describes the DON!! choice a pending effect's step puts to a player: attach, rest, return to the
 * DON!! deck, add from it, set active, or rest and then pick a power target. Each builder first
 * picks the effect it handles from the step, then works out how many DON!! may still be chosen,
 * and last lists the cards on offer as target views. An empty result means the step is not the
 * builder's kind, is not ready, or has nothing left to choose. The state and the pending effect
 * are only read, so progress shows up when a builder runs again on updated ones.
 */
#include "engine/engine_pending_choice_don.h"

#include <algorithm>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// An ability without costs never counts as unpaid, whatever costsPaid says. Builders that test
// this stay silent until payment, so a cost and its effect are not asked for together.
bool pendingChoiceDonCostsUnpaid(const PendingEffect& pending) { return !pending.ability.costs.empty() && !pending.costsPaid; }

// The effect type is tested along with the action, so a donAction value on an effect of another
// type never matches.
bool isDon(const EffectDefinition& effect, std::initializer_list<EffectDonAction> actions) {
  return effect.type == EffectType::donEffect &&
         std::find(actions.begin(), actions.end(), effect.donAction) != actions.end();
}

// The strict picker: the step must hold exactly one effect and it must be of the wanted kind. A
// step of two effects gives nothing even when one of them matches. The result is a copy, so it
// does not depend on the vector's lifetime.
template <typename IsKind>
std::optional<EffectDefinition> pendingChoiceDonOneEffect(const std::vector<EffectDefinition>& effects, IsKind isKind) {
  if (effects.size() != 1 || !isKind(effects.front())) return std::nullopt;
  return effects.front();
}

// The looser picker, for steps that may hold other effects as well. The second test flags effects
// that need a choice of their own, on the board or of a non-simple kind. It does not look at
// whether a board choice has been answered already, which simpleDonDeckChoice does.
template <typename IsKind>
std::optional<EffectDefinition> scanEffect(const std::vector<EffectDefinition>& effects, IsKind isKind) {
  return singleEffectOfKind(effects, isKind, [](const EffectDefinition& effect) {
    return simpleBoardChoiceSelectionKey(effect).has_value() || requiresNonSimpleChoice(effect);
  });
}

std::string pendingChoiceDonCount(std::int64_t value) { return std::to_string(value); }

// Cost-area DON!! labelled by their place among all cost-area cards.
std::vector<PendingEffectTargetView> costAreaTargets(const GamePlayer& player, std::optional<bool> rested) {
  std::vector<PendingEffectTargetView> targets;
  for (std::size_t i = 0; i < player.costArea.size(); ++i) {
    const DonCard& don = player.costArea[i];
    // An empty rested keeps both states. Skipped cards still use up their index, so labels stay
    // tied to the place in the cost area: with the first card rested and two active ones after it,
    // asking for active cards gives "DON 2" and "DON 3".
    if (rested && don.rested != *rested) continue;
    targets.push_back(PendingEffectTargetView{.instanceId = don.id, .ownerPlayerId = player.playerId,
                                              .label = "DON " + pendingChoiceDonCount(static_cast<std::int64_t>(i) + 1)});
  }
  return targets;
}

// The player's DON!! on the field among the ids: cost area, Leader, then each Character.
std::vector<PendingEffectTargetView> fieldDonTargets(const GameState& state, const GamePlayer& player,
                                                     const std::vector<std::string>& ids) {
  std::vector<PendingEffectTargetView> targets;
  // The order follows the field, not the ids, and an id that is not on this player's field is
  // dropped without notice. Going through costAreaTargets keeps the cost-area numbering even when
  // only some of the cards are listed.
  for (auto& target : costAreaTargets(player, std::nullopt)) {
    if (containsId(ids, target.instanceId)) targets.push_back(std::move(target));
  }
  for (const auto& id : player.leader.attachedDonIds) {
    if (containsId(ids, id)) {
      targets.push_back({.instanceId = id, .ownerPlayerId = player.playerId, .label = "DON!! attached to the Leader"});
    }
  }
  for (const auto& character : player.characters) {
    for (const auto& id : character.attachedDonIds) {
      // Attached DON!! are labelled by the Character that holds them, so two on the same Character
      // share a label and only instanceId tells them apart.
      if (!containsId(ids, id)) continue;
      targets.push_back({.instanceId = id, .ownerPlayerId = player.playerId,
                         .label = "DON!! attached to " + cardDisplayName(state, character.card)});
    }
  }
  return targets;
}

PendingEffectTargetView boardTarget(const GameState& state, const BoardCard& card, const std::string& ownerPlayerId,
                                    bool isLeader) {
  return PendingEffectTargetView{.instanceId = card.card.instanceId, .ownerPlayerId = ownerPlayerId,
                                 .isLeader = isLeader, .label = cardDisplayName(state, card.card)};
}

ImmutableList<PendingEffectTargetView> pendingChoiceDonListOf(std::vector<PendingEffectTargetView> targets) {
  return ImmutableList<PendingEffectTargetView>(std::move(targets));
}

// Lists the cards that may receive DON!!, in one of three ways: the source card alone, the
// eligible cards of an attach-to-each effect, or the board cards the effect's selection allows.
// sourceMissing separates a source that cannot receive DON!! from a list that merely came out
// empty. It is only ever set to true here, so the caller must start it at false.
std::vector<PendingEffectTargetView> attachTargets(const GameState& state, const PendingEffect& pending,
                                                   const EffectDefinition& effect,
                                                   const std::optional<std::string>& chosen, bool& sourceMissing) {
  std::vector<PendingEffectTargetView> targets;
  const GameAction probe = probeAction("", {});
  if (effect.target == EffectTarget::source) {
    const auto located = locateBoardCard(state, pending.sourceCard.instanceId);
    const auto card = located ? boardCardForLocated(state, *located) : std::nullopt;
    // The order of these tests matters: card can only be filled when located is, so located may be
    // dereferenced once card has passed. A source that has left the board, is not an allowed
    // target or fails the filter ends the whole choice.
    if (!card ||
        effectTargetAllows(effect.target, pending.ownerPlayerId, located->playerId, located->isLeader,
                           located->isStage) != true ||
        !boardMatchesFilter(state, *card, effect.filter, probe)) {
      sourceMissing = true;
      return targets;
    }
    targets.push_back(boardTarget(state, *card, pending.ownerPlayerId, located->isLeader));
    return targets;
  }
  // Eligibility comes entirely from the helper here, and chosen is not applied, because each DON!!
  // may go to a different card.
  if (effect.donAction == EffectDonAction::attachToEachTarget) {
    for (const auto& entry : attachDonToEachEligibleTargets(state, pending, effect)) {
      targets.push_back(boardTarget(state, entry.card, entry.playerId, entry.isLeader));
    }
    return targets;
  }
  const auto spec = effectSelectionSpecForEffect(effect, {EffectSelectionZone::board});
  for (const auto& candidate : effectSelectionCandidates(state, pending.ownerPlayerId, spec)) {
    // Stages are dropped even if the selection covers the whole board; Leaders and Characters go
    // on to the filter.
    if (!candidate.card || candidate.kind == EffectSelectionKind::stage) continue;
    // For this target the DON!! must come from the cost area of the candidate's own player, so
    // cards of a player with no eligible DON!! there are left out. Otherwise a target could be
    // offered with nothing to attach to it.
    if (effect.target == EffectTarget::donOwnerLeaderOrCharacter) {
      const GamePlayer* owner = findPlayer(state, candidate.playerId);
      if (!owner || !playerHasEligibleCostAreaDonForAttach(*owner, effect)) continue;
    }
    if (!boardMatchesFilter(state, *candidate.card, effect.filter, probe, std::nullopt, pending.sourceCard.instanceId)) {
      continue;
    }
    // Once a target has been stored, it is the only one still offered, so the remaining DON!! of
    // the same effect go to that card.
    if (chosen && candidate.instanceId != *chosen) continue;
    targets.push_back(boardTarget(state, *candidate.card, candidate.playerId,
                                  candidate.kind == EffectSelectionKind::leader));
  }
  return targets;
}

}  // namespace

// Offers DON!! to attach or move, together with the cards that may receive them. The descriptor
// carries two lists: targets for the receiving cards and validDonIds for the DON!! themselves.
std::optional<PendingChoiceDescriptor> simpleDonAttachChoice(const GameState& state, const PendingEffect& pending,
                                                             const std::vector<EffectDefinition>& effects) {
  const auto effect = scanEffect(effects, [](const EffectDefinition& e) {
    return isDon(e, {EffectDonAction::attach, EffectDonAction::moveAttached, EffectDonAction::attachToEachTarget});
  });
  if (!effect) return std::nullopt;
  const bool eachTarget = effect->donAction == EffectDonAction::attachToEachTarget;
  const bool moves = effect->donAction == EffectDonAction::moveAttached;
  // Every attach names its DON!! in the action's DON!! ids, among these.
  std::vector<std::string> validDonIds = eligibleDonIdsForAttachEffect(state, pending, *effect);
  std::optional<std::string> chosen;
  // A stored target is followed only when the whole amount goes to one card. An empty stored value
  // counts as no choice yet, so the full target list stays on offer.
  if (!eachTarget) {
    if (const std::string* stored = pending.storedSelectedTargets.find(effect->selectionKey); stored && !stored->empty()) {
      chosen = *stored;
    }
  }
  // Both helpers give what is still to be attached, not the printed amount, so the choice
  // disappears when the count reaches zero.
  const std::int64_t n = eachTarget ? remainingAttachDonToEachTargetCount(state, pending, *effect)
                                    : remainingAttachDonAmount(pending, *effect);
  if (n == 0) return std::nullopt;
  bool sourceMissing = false;
  auto targets = attachTargets(state, pending, *effect, chosen, sourceMissing);
  // Only a missing source cancels the choice. In the other modes an empty target list still yields
  // a descriptor.
  if (sourceMissing) return std::nullopt;
  const std::string label = eachTarget ? "Attach 1 rested DON!! card to an eligible Character"
                            : moves    ? "Move up to " + pendingChoiceDonCount(n) + " attached DON!! cards"
                                       : "Attach up to " + pendingChoiceDonCount(n) + " rested DON!! cards";
  // Attach-to-each is asked one card at a time: with three left, maxSelections is still 1 and the
  // builder is expected to run again. Moving attached DON!! is the one form that is not
  // progressive. restedOnly reflects the state the DON!! must have before it is attached.
  return PendingChoiceDescriptor{.selectionKey = effect->selectionKey,
                                 .optional = effect->selectionMode == EffectSelectionMode::upTo,
                                 .label = label,
                                 .zone = PendingEffectChoiceZone::donAttach,
                                 .targets = pendingChoiceDonListOf(std::move(targets)),
                                 .validDonIds = ImmutableList<std::string>(std::move(validDonIds)),
                                 .maxSelections = eachTarget ? 1 : n,
                                 .minSelections = 0,
                                 .progressive = !moves,
                                 .restedOnly = effect->donSourceState == EffectDonState::rested};
}

// Offers the opponent's active cost-area DON!! for resting, in a single answer: neither
// resolutionProgress nor a progressive flag is involved.
std::optional<PendingChoiceDescriptor> simpleOpponentDonRestChoice(const GameState& state, const PendingEffect& pending,
                                                                   const std::vector<EffectDefinition>& effects) {
  if (pendingChoiceDonCostsUnpaid(pending)) return std::nullopt;
  const auto effect = pendingChoiceDonOneEffect(effects, [](const EffectDefinition& e) {
    return isDon(e, {EffectDonAction::rest}) && e.donPlayer == EffectDonPlayer::opponent;
  });
  const GamePlayer* opponent = findOpponent(state, pending.ownerPlayerId);
  if (!effect || !opponent) return std::nullopt;
  // An amount of 0 is read as 1. The count is not capped by the cards present: an amount of 2
  // against one active DON!! gives maxSelections 2 with one target.
  const std::int64_t n = std::max<std::int64_t>(effect->amount, 1);
  return PendingChoiceDescriptor{.selectionKey = effect->selectionKey,
                                 .optional = effectChoiceAllowsPass(pending, *effect),
                                 .label = "Rest up to " + pendingChoiceDonCount(n) + " opposing DON!! cards",
                                 .zone = PendingEffectChoiceZone::donMinus,
                                 .targets = pendingChoiceDonListOf(costAreaTargets(*opponent, false)),
                                 .maxSelections = n,
                                 .minSelections = 0};
}

namespace {

// Shared by the two builders that return a set number of DON!!. The effect's filter decides which
// DON!! on the owner's field count, and having none of them ends the choice, unlike an empty list
// in the resting choice.
std::optional<PendingChoiceDescriptor> donReturnChoice(const GameState& state, const PendingEffect& pending,
                                                       const EffectDefinition& effect, const GamePlayer& owner,
                                                       bool capToEligible, bool progressive) {
  const std::int64_t n = remainingAttachDonAmount(pending, effect);
  if (n == 0) return std::nullopt;
  const std::vector<std::string> ids = donIdsOnField(owner, effect.filter);
  if (ids.empty()) return std::nullopt;
  // With three to return and two eligible, capping gives "Return up to 2" and a maximum of 2;
  // without it the text and the maximum stay at 3 while two targets are listed. The minimum is 0
  // in both cases.
  const std::int64_t max = capToEligible ? std::min(n, static_cast<std::int64_t>(ids.size())) : n;
  const std::string label = capToEligible ? "Return up to " + pendingChoiceDonCount(max) + " DON!! cards to the DON!! deck"
                                          : "Return " + pendingChoiceDonCount(max) + " DON!! cards to the DON!! deck";
  return PendingChoiceDescriptor{.selectionKey = effect.selectionKey,
                                 .optional = effectChoiceAllowsPass(pending, effect),
                                 .label = label,
                                 .zone = PendingEffectChoiceZone::donMinus,
                                 .targets = pendingChoiceDonListOf(fieldDonTargets(state, owner, ids)),
                                 .maxSelections = max,
                                 .minSelections = 0,
                                 .progressive = progressive};
}

}  // namespace

// The opponent's DON!! are listed, but the pending effect's owner remains the player from whose
// side the opponent is found. The amount is neither capped nor split over several answers.
std::optional<PendingChoiceDescriptor> simpleOpponentDonReturnChoice(const GameState& state,
                                                                     const PendingEffect& pending,
                                                                     const std::vector<EffectDefinition>& effects) {
  if (pendingChoiceDonCostsUnpaid(pending)) return std::nullopt;
  const auto effect = pendingChoiceDonOneEffect(effects, [](const EffectDefinition& e) {
    return isDon(e, {EffectDonAction::returnToDeck}) && e.donPlayer == EffectDonPlayer::opponent;
  });
  const GamePlayer* opponent = findOpponent(state, pending.ownerPlayerId);
  if (!effect || !opponent) return std::nullopt;
  return donReturnChoice(state, pending, *effect, *opponent, false, false);
}

// Takes only fixed amounts, which leaves steps that match the opponent's cost area to
// simpleOwnDonReturnToOpponentCountChoice. It is capped to what is on the field and may be
// answered in parts.
std::optional<PendingChoiceDescriptor> simpleOwnDonReturnChoice(const GameState& state, const PendingEffect& pending,
                                                                const std::vector<EffectDefinition>& effects) {
  if (pendingChoiceDonCostsUnpaid(pending)) return std::nullopt;
  const auto effect = pendingChoiceDonOneEffect(effects, [](const EffectDefinition& e) {
    return isDon(e, {EffectDonAction::returnToDeck}) && e.donPlayer == EffectDonPlayer::owner &&
           e.donAmountMode == EffectDonAmountMode::fixed;
  });
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!effect || !owner) return std::nullopt;
  return donReturnChoice(state, pending, *effect, *owner, true, true);
}

std::optional<PendingChoiceDescriptor> simpleOwnDonReturnToOpponentCountChoice(
    const GameState& state, const PendingEffect& pending, const std::vector<EffectDefinition>& effects) {
  if (pendingChoiceDonCostsUnpaid(pending)) return std::nullopt;
  const auto effect = pendingChoiceDonOneEffect(effects, [](const EffectDefinition& e) {
    return isDon(e, {EffectDonAction::returnToDeck}) && e.donAmountMode == EffectDonAmountMode::matchOpponentCostArea;
  });
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!effect || !owner) return std::nullopt;
  // The count is computed from the state alone, without the pending effect's progress. Each new
  // call therefore follows the DON!! as they now stand, and zero or less means nothing has to be
  // returned.
  const std::int64_t c = ownDonReturnToOpponentCountAmount(state, pending.ownerPlayerId);
  if (c <= 0) return std::nullopt;
  // This return cannot be declined: optional is false and at least one card must be picked per
  // answer. No filter is applied, so DON!! in the cost area and attached ones are all on offer.
  return PendingChoiceDescriptor{.selectionKey = effect->selectionKey,
                                 .optional = false,
                                 .label = "Return " + pendingChoiceDonCount(c) + " DON!! cards to the DON!! deck",
                                 .zone = PendingEffectChoiceZone::donMinus,
                                 .targets = pendingChoiceDonListOf(fieldDonTargets(state, *owner, donIdsOnField(*owner))),
                                 .maxSelections = c,
                                 .minSelections = 1,
                                 .progressive = true};
}

// Offers cards from the top of the list in the DON!! deck, for the owner or the opponent as the
// effect says.
std::optional<PendingChoiceDescriptor> simpleDonDeckChoice(const GameState& state, const PendingEffect& pending,
                                                           const std::vector<EffectDefinition>& effects) {
  if (pendingChoiceDonCostsUnpaid(pending)) return std::nullopt;
  const auto isAdd = [](const EffectDefinition& e) { return isDon(e, {EffectDonAction::addFromDeck}); };
  // A board choice of another effect blocks this one only until it is answered.
  const auto effect = singleEffectOfKind(effects, isAdd, [&](const EffectDefinition& e) {
    // A stored answer under the other effect's selection key lifts the block, so a step can ask
    // for its board target first and for the DON!! afterwards.
    if (const auto key = simpleBoardChoiceSelectionKey(e)) return !pending.storedSelectedTargets.contains(e.selectionKey);
    return requiresNonSimpleChoice(e);
  });
  // Effects with a set amount are not offered here, as the choice is only about how many to take.
  if (!effect || effect->selectionMode != EffectSelectionMode::upTo) return std::nullopt;
  // What was already added is subtracted: an amount of 3 with progress 1 leaves 2. Progress beyond
  // the amount is held at 0, which ends the choice.
  const std::int64_t r = std::max<std::int64_t>(effect->amount - pending.resolutionProgress, 0);
  if (r == 0) return std::nullopt;
  const bool opponent = effect->donPlayer == EffectDonPlayer::opponent;
  const GamePlayer* player = opponent ? findOpponent(state, pending.ownerPlayerId) : findPlayer(state, pending.ownerPlayerId);
  if (!player) return std::nullopt;
  std::vector<PendingEffectTargetView> targets;
  for (const auto& don : player->donDeck) {
    // No more targets are listed than can be taken. A deck shorter than that gives fewer: with two
    // left to add and one card in the deck there is one target, while maxSelections stays 2.
    if (static_cast<std::int64_t>(targets.size()) >= r) break;
    targets.push_back({.instanceId = don.id, .ownerPlayerId = player->playerId, .label = "DON"});
  }
  // Here restedOnly tells the state in which the cards arrive, not a condition on the cards
  // offered.
  const bool rested = effect->donDestinationState == EffectDonState::rested;
  const std::string label = std::string(opponent ? "The opponent adds up to " : "Add up to ") + pendingChoiceDonCount(r) +
                            (rested ? " rested DON!! cards" : " active DON!! cards");
  return PendingChoiceDescriptor{.selectionKey = effect->selectionKey,
                                 .optional = true,
                                 .label = label,
                                 .zone = PendingEffectChoiceZone::donDeck,
                                 .targets = pendingChoiceDonListOf(std::move(targets)),
                                 .maxSelections = r,
                                 .minSelections = 0,
                                 .progressive = true,
                                 .restedOnly = rested};
}

// Handles two opposite actions on the owner's cost area: setting DON!! active and resting them.
// Both use the donActive zone, so restedOnly and the label are what tell them apart.
std::optional<PendingChoiceDescriptor> simpleDonActiveChoice(const GameState& state, const PendingEffect& pending,
                                                             const std::vector<EffectDefinition>& effects) {
  if (pendingChoiceDonCostsUnpaid(pending)) return std::nullopt;
  const auto effect = scanEffect(effects, [](const EffectDefinition& e) {
    return isDon(e, {EffectDonAction::setActive}) ||
           (isDon(e, {EffectDonAction::rest}) && e.donPlayer == EffectDonPlayer::owner);
  });
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!effect || !owner) return std::nullopt;
  const bool setsActive = effect->donAction == EffectDonAction::setActive;
  // Only resting raises 0 to 1. A set-active effect with amount 0 therefore leaves nothing to
  // choose and gives no descriptor.
  const std::int64_t amount = setsActive ? effect->amount : std::max<std::int64_t>(effect->amount, 1);
  const std::int64_t r = std::max<std::int64_t>(amount - pending.resolutionProgress, 0);
  if (r == 0) return std::nullopt;
  // setsActive doubles as the rested filter: setting active lists rested cards, and resting lists
  // active ones, so a card already in the wanted state is never offered.
  return PendingChoiceDescriptor{
      .selectionKey = effect->selectionKey,
      .optional = effectChoiceAllowsPass(pending, *effect),
      .label = setsActive ? "Set up to " + pendingChoiceDonCount(r) + " DON!! cards as active" : "Rest up to " + pendingChoiceDonCount(r) + " DON!! cards",
      .zone = PendingEffectChoiceZone::donActive,
      .targets = pendingChoiceDonListOf(costAreaTargets(*owner, setsActive)),
      .maxSelections = r,
      .minSelections = 0,
      .progressive = true,
      .restedOnly = setsActive};
}

// Joins a rest effect and the power effect that depends on it into one choice, mixing DON!! and
// board cards in the same target list. The step must hold exactly these two effects.
std::optional<PendingChoiceDescriptor> simpleRestDonThenPowerChoice(const GameState& state,
                                                                    const PendingEffect& pending,
                                                                    const std::vector<EffectDefinition>& effects) {
  if (pendingChoiceDonCostsUnpaid(pending) || effects.size() != 2) return std::nullopt;
  const auto isRest = [](const EffectDefinition& e) {
    return isDon(e, {EffectDonAction::rest}) && e.donPlayer == EffectDonPlayer::owner;
  };
  const auto isPower = [](const EffectDefinition& e) {
    return effectHasMarker(e, "givePowerPerRestedDonToLeaderOrType");
  };
  // The two effects may stand in either order. The references below are bound by role, so the rest
  // of the method need not care which came first.
  const bool restFirst = isRest(effects[0]) && isPower(effects[1]);
  if (!restFirst && !(isPower(effects[0]) && isRest(effects[1]))) return std::nullopt;
  const EffectDefinition& rest = restFirst ? effects[0] : effects[1];
  const EffectDefinition& power = restFirst ? effects[1] : effects[0];
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return std::nullopt;

  const std::int64_t n = std::max<std::int64_t>(rest.amount, 1);
  // Progress is read from the DON!! ids stored for this step, not from resolutionProgress. With n
  // = 3 and one id stored, left is 2; more ids than n would give 0 rather than a negative number.
  const auto done = static_cast<std::int64_t>(storedRestDonThenPowerDonIds(pending).size());
  const std::int64_t left = std::clamp<std::int64_t>(n - done, 0, n);
  std::vector<PendingEffectTargetView> targets = costAreaTargets(*owner, false);
  // With no active DON!! and none rested so far, the list stays empty, because there would be
  // nothing to base the power on. Once one has been rested, power targets remain even if no active
  // DON!! is left.
  if (!targets.empty() || done > 0) {
    const GameAction probe = probeAction("", {});
    // The owner's Leader is added without the filter, while Characters must pass the power
    // effect's filter.
    targets.push_back(boardTarget(state, owner->leader, owner->playerId, true));
    for (const auto& character : owner->characters) {
      if (boardMatchesFilter(state, character, power.filter, probe, pending.ownerPlayerId,
                             pending.sourceCard.instanceId)) {
        targets.push_back(boardTarget(state, character, owner->playerId, false));
      }
    }
  }
  // The text follows progress: for n = 2 it asks for up to 2, then for up to 1 more or a target,
  // then only for a target.
  const std::string label = done == 0 ? "Rest up to " + pendingChoiceDonCount(n) + " DON!! cards, then choose a power target"
                            : left >= 1 ? "Rest up to " + pendingChoiceDonCount(left) + " more DON!! cards or choose a power target"
                                        : "Choose a power target";
  // The power effect's key is used, not the rest effect's, since the final answer is the power
  // target. Passing is possible only before the first DON!! is rested; after that a target has to
  // be chosen.
  return PendingChoiceDescriptor{.selectionKey = power.selectionKey,
                                 .optional = done == 0,
                                 .label = label,
                                 .zone = PendingEffectChoiceZone::fieldOrDon,
                                 .targets = pendingChoiceDonListOf(std::move(targets)),
                                 .maxSelections = n,
                                 .minSelections = 0,
                                 .progressive = true};
}

}  // namespace zelk::engine::detail
