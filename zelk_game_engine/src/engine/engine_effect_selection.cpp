/*
 * Turns an effect definition into a selection spec, lists the cards and DON that fit it, names the
 * keys under which the picks arrive and tests single candidates against the current state. The
 * spec comes first, the candidate lists walk the players by it, and simpleBoardTargetMatches then
 * applies the filter and the rules of the effect. Listing code puts a candidate into a trial
 * action before testing it, so that the test sees it as already picked. Sides are judged from
 * pending.ownerPlayerId, while the trial actions built here carry pending.resolverPlayerId. The
 * state is only read.
 */
#include "engine/engine_effect_selection.h"

#include <algorithm>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

bool passesState(EffectSelectionState state, bool rested) {
  switch (state) {
    case EffectSelectionState::active: return !rested;
    case EffectSelectionState::rested: return rested;
    case EffectSelectionState::any: return true;
  }
  // Reached only by a value that names none of the three states; it is treated like any.
  return true;
}

bool targetIsOneOf(EffectTarget target, std::initializer_list<EffectTarget> targets) {
  return std::find(targets.begin(), targets.end(), target) != targets.end();
}

// Meant for board candidates: a DON candidate would come out with both flags false, which is also
// how a character looks.
BoardLocation locationOf(const EffectSelectionCandidate& candidate) {
  return BoardLocation{.isLeader = candidate.kind == EffectSelectionKind::leader,
                       .isStage = candidate.kind == EffectSelectionKind::stage,
                       .playerId = candidate.playerId,
                       .instanceId = candidate.instanceId};
}

// Gives the key under which a single trial pick is stored. With selectionKey "target" and two
// cards to pick the result is "target1"; with one card, or when the effect has no simple board
// choice, it is "target".
std::string firstSelectionKey(const EffectDefinition& effect) {
  const auto keys = simpleBoardChoiceSelectionKeys(effect);
  return keys && !keys->empty() ? keys->front() : effect.selectionKey;
}

// Lists the effects that may touch a leader even when the target covers leaders. Power and keyword
// modifiers qualify by the first clause, a basePower modifier does not. An effect type that is
// missing here and in both predicates has its leader candidates refused by
// simpleBoardTargetMatches.
bool isLeaderAdmitted(const EffectDefinition& effect) {
  return (effect.type == EffectType::modifierEffect && (effect.modifierKind == EffectModifierKind::power ||
                                                        effect.modifierKind == EffectModifierKind::keyword)) ||
         cardStateMayTargetLeader(effect) || restrictionMayTargetLeader(effect) ||
         effect.type == EffectType::redirectAttackTarget ||
         effect.type == EffectType::negateOpponentCharacterEffectThisTurn;
}

}  // namespace

// --- The selection spec -----------------------------------------------------------------

std::set<EffectSelectionKind> boardSelectionKindsForTarget(EffectTarget target) {
  using K = EffectSelectionKind;
  switch (target) {
    case EffectTarget::ownLeader:
    case EffectTarget::opponentLeader: return {K::leader};
    case EffectTarget::ownLeaderOrCharacter:
    case EffectTarget::opponentLeaderOrCharacter:
    case EffectTarget::donOwnerLeaderOrCharacter: return {K::leader, K::character};
    case EffectTarget::opponentLeaderCharacterOrStage:
    case EffectTarget::ownCard:
    case EffectTarget::opponentCard: return {K::leader, K::character, K::stage};
    case EffectTarget::opponentCharacterOrStage: return {K::character, K::stage};
    case EffectTarget::ownStage:
    case EffectTarget::opponentStage: return {K::stage};
    // Catches the character targets, such as ownCharacter, anyCharacter and the battle target. A
    // new target that covers leaders or stages needs its own case above, or those cards never
    // become candidates.
    default: return {K::character};
  }
}

std::set<EffectSelectionKind> boardSelectionKindsForEffect(const EffectDefinition& effect) {
  if (effect.type == EffectType::boardMoveEffect &&
      targetIsOneOf(effect.target, {EffectTarget::ownStage, EffectTarget::opponentStage})) {
    return {EffectSelectionKind::stage};
  }
  return boardSelectionKindsForTarget(effect.target);
}

std::set<EffectSelectionKind> effectSelectionKindsForEffect(const EffectDefinition& effect,
                                                           const std::set<EffectSelectionZone>& zones) {
  // The DON kind is added to the board kinds rather than replacing them: ownLeaderOrCharacter with
  // both zones gives leader, character and don, with the cost area alone just don. No zones give
  // an empty set, which matches no candidate.
  std::set<EffectSelectionKind> kinds;
  if (zones.contains(EffectSelectionZone::board)) kinds = boardSelectionKindsForEffect(effect);
  if (zones.contains(EffectSelectionZone::costAreaDon)) kinds.insert(EffectSelectionKind::don);
  return kinds;
}

EffectSelectionState effectSelectionStateForEffect(const EffectDefinition& effect,
                                                   const std::set<EffectSelectionZone>& zones) {
  // A board-only spec is not narrowed by state, so a rested character is still listed for a rest
  // effect and simpleBoardTargetMatches decides about it. When both zones are in the spec, the
  // state found below applies to the board cards as well.
  if (!zones.contains(EffectSelectionZone::costAreaDon)) return EffectSelectionState::any;
  // A refresh only matters to a rested card, so blocking it is offered for rested cards alone; the
  // rest action below is the reverse case and needs active ones.
  if (effect.type == EffectType::restrictionEffect && effect.restrictionAction == EffectRestrictionAction::refreshActive) {
    return EffectSelectionState::rested;
  }
  if (effect.type == EffectType::cardStateEffect && effect.cardStateAction == EffectCardStateAction::rest) {
    return EffectSelectionState::active;
  }
  return EffectSelectionState::any;
}

EffectSelectionSpec effectSelectionSpecForEffect(const EffectDefinition& effect,
                                                 const std::set<EffectSelectionZone>& zones) {
  // The zones come from the caller and are not derived from the effect, so one effect can yield a
  // board spec and a DON spec, as the two cardOrDonState lists need.
  return EffectSelectionSpec{.target = effect.target,
                             .zones = zones,
                             .kinds = effectSelectionKindsForEffect(effect, zones),
                             .state = effectSelectionStateForEffect(effect, zones)};
}

EffectSelectionSpec boardSelectionSpecForEffect(const EffectDefinition& effect) {
  return effectSelectionSpecForEffect(effect, {EffectSelectionZone::board});
}

// --- Candidates -------------------------------------------------------------------------

std::vector<EffectSelectionCandidate> effectSelectionBoardCandidates(const GameState& state,
                                                                     const std::string& referencePlayerId,
                                                                     const EffectSelectionSpec& spec) {
  std::vector<EffectSelectionCandidate> candidates;
  // Shared test for all three kinds of board card. The kind and state checks come first, then
  // effectTargetAllows judges the side; when it gives no answer, value_or(false) drops the card.
  const auto consider = [&](const GamePlayer& player, const BoardCard& card, EffectSelectionKind kind) {
    if (!spec.kinds.contains(kind) || !passesState(spec.state, card.rested)) return;
    if (!effectTargetAllows(spec.target, referencePlayerId, player.playerId, kind == EffectSelectionKind::leader,
                            kind == EffectSelectionKind::stage)
             .value_or(false)) {
      return;
    }
    candidates.push_back(EffectSelectionCandidate{
        .playerId = player.playerId, .instanceId = card.card.instanceId, .kind = kind, .card = card});
  };
  // Players come in the order of state.players, not reference player first, and within a player
  // the leader precedes the characters and the stage. The candidate lists built on this keep that
  // order.
  for (const auto& player : state.players) {
    consider(player, player.leader, EffectSelectionKind::leader);
    for (const auto& character : player.characters) consider(player, character, EffectSelectionKind::character);
    // A stage is optional and has its own type, so it is turned into a BoardCard to go through the
    // same test as the others.
    if (player.stage) consider(player, stageAsBoardCard(*player.stage), EffectSelectionKind::stage);
  }
  return candidates;
}

std::vector<std::string> effectSelectionDonTargetPlayerIds(const GameState& state, const std::string& referencePlayerId,
                                                           EffectTarget target) {
  // DON cards are picked by side only, so the target is reduced to player ids. Targets for both
  // sides give the reference player first, which may differ from the order of the board list. A
  // target in neither list, such as opponentCharacter, gives the opponent alone.
  const std::string opponent = state.otherPlayerId(referencePlayerId);
  if (targetIsOneOf(target, {EffectTarget::ownCharacter, EffectTarget::ownLeaderOrCharacter, EffectTarget::ownCard,
                             EffectTarget::allOwnCharacters})) {
    return {referencePlayerId};
  }
  if (targetIsOneOf(target, {EffectTarget::anyCharacter, EffectTarget::allCharacters})) {
    return {referencePlayerId, opponent};
  }
  return {opponent};
}

std::vector<EffectSelectionCandidate> effectSelectionCostAreaDonCandidates(const GameState& state,
                                                                           const std::string& referencePlayerId,
                                                                           const EffectSelectionSpec& spec) {
  std::vector<EffectSelectionCandidate> candidates;
  // A spec made for the board alone has no don kind and ends here with an empty list.
  if (!spec.kinds.contains(EffectSelectionKind::don)) return candidates;
  for (const auto& playerId : effectSelectionDonTargetPlayerIds(state, referencePlayerId, spec.target)) {
    const GamePlayer* player = findPlayer(state, playerId);
    // An id without a player is skipped and does not count as an error.
    if (!player) continue;
    // The index is the position in the whole cost area, counting the cards that the state check
    // skips. With one active DON followed by two rested ones and a spec for rested cards, the
    // candidates carry 1 and 2 and are later labelled DON 2 and DON 3.
    for (std::size_t i = 0; i < player->costArea.size(); ++i) {
      const DonCard& don = player->costArea[i];
      if (!passesState(spec.state, don.rested)) continue;
      candidates.push_back(EffectSelectionCandidate{.don = don, .playerId = playerId, .instanceId = don.id,
                                                    .kind = EffectSelectionKind::don,
                                                    .index = static_cast<std::int64_t>(i)});
    }
  }
  return candidates;
}

std::vector<EffectSelectionCandidate> effectSelectionCandidates(const GameState& state,
                                                                const std::string& referencePlayerId,
                                                                const EffectSelectionSpec& spec) {
  std::vector<EffectSelectionCandidate> candidates;
  if (spec.zones.contains(EffectSelectionZone::board)) {
    candidates = effectSelectionBoardCandidates(state, referencePlayerId, spec);
  }
  // DON candidates follow all board candidates. The elements are moved out of the temporary list,
  // which is not used again.
  if (spec.zones.contains(EffectSelectionZone::costAreaDon)) {
    auto dons = effectSelectionCostAreaDonCandidates(state, referencePlayerId, spec);
    candidates.insert(candidates.end(), std::make_move_iterator(dons.begin()), std::make_move_iterator(dons.end()));
  }
  return candidates;
}

// --- The simple board choice and its keys -----------------------------------------------

bool needsSelectedBoardTarget(EffectTarget target) {
  // Covers the targets that leave a real choice among cards. Fixed leaders, stages and the "all"
  // targets are absent, and so are ownCard and opponentCard: callers that want a choice for those
  // add them in their own conditions.
  return targetIsOneOf(target, {EffectTarget::ownCharacter, EffectTarget::ownLeaderOrCharacter,
                                EffectTarget::opponentCharacter, EffectTarget::opponentBattleTargetCharacter,
                                EffectTarget::opponentCharacterOrStage, EffectTarget::opponentLeaderCharacterOrStage,
                                EffectTarget::opponentLeaderOrCharacter, EffectTarget::anyCharacter});
}

bool boardMoveNeedsSimpleBoardChoice(const EffectDefinition& effect) {
  // Stages count as a choice here although a player has at most one, so a stage move also gets a
  // selection key. Mode all is ruled out first because then nothing is left to pick.
  return effect.type == EffectType::boardMoveEffect && effect.selectionMode != EffectSelectionMode::all &&
         effect.target != EffectTarget::source &&
         (needsSelectedBoardTarget(effect.target) ||
          targetIsOneOf(effect.target, {EffectTarget::opponentStage, EffectTarget::ownStage, EffectTarget::ownCard,
                                        EffectTarget::opponentCard}));
}

bool boardMoveTargetsAll(const EffectDefinition& effect) {
  // Either the mode or the target can say "all", so both are tested. An effect with mode all and
  // target opponentCharacter counts, and so does one with target allOpponentCharacters in another
  // mode.
  return effect.type == EffectType::boardMoveEffect &&
         (effect.selectionMode == EffectSelectionMode::all ||
          targetIsOneOf(effect.target, {EffectTarget::allCharacters, EffectTarget::allOwnCharacters,
                                        EffectTarget::allOpponentCharacters}));
}

bool cardStateEffectUsesCharacterOrDonChoice(const EffectDefinition& effect) {
  return effect.type == EffectType::cardStateEffect && effect.cardStateAction == EffectCardStateAction::rest &&
         effect.cardStateSubject == EffectCardStateSubject::characterOrDon;
}

bool cardStateEffectUsesBoardOrDonChoice(const EffectDefinition& effect) {
  // Widens the test above by the card subject. Both subjects allow an answer from outside the
  // board, which is why the simple board choice leaves these effects out.
  return cardStateEffectUsesCharacterOrDonChoice(effect) ||
         (effect.type == EffectType::cardStateEffect && effect.cardStateAction == EffectCardStateAction::rest &&
          effect.cardStateSubject == EffectCardStateSubject::card);
}

bool cardStateNeedsSimpleBoardChoice(const EffectDefinition& effect) {
  // The exclusion comes first because such an effect may well have a target like ownCharacter that
  // would otherwise pass. The last clause lets in a fixed leader that the player may choose or
  // decline.
  return effect.type == EffectType::cardStateEffect && !cardStateEffectUsesBoardOrDonChoice(effect) &&
         (needsSelectedBoardTarget(effect.target) ||
          targetIsOneOf(effect.target, {EffectTarget::ownCard, EffectTarget::opponentCard, EffectTarget::ownStage,
                                        EffectTarget::opponentStage}) ||
          canSelectOptionalFixedLeaderTarget(effect));
}

std::optional<std::string> simpleBoardChoiceSelectionKey(const EffectDefinition& effect) {
  // Kept as an optional so that the conditional expressions below can return either the key or
  // nullopt; a plain string would not compile there.
  const std::optional<std::string> key = effect.selectionKey;
  // Tested before everything else, so no effect of any type gets a key when it acts on all
  // matching cards.
  if (effect.selectionMode == EffectSelectionMode::all) return std::nullopt;
  if (restrictionNeedsSimpleBoardChoice(effect)) return key;
  // A fixed leader is normally no choice. With upTo the player may also pick nobody, so the
  // modifier then needs a key to record the decision.
  if (effect.type == EffectType::modifierEffect &&
      (needsSelectedBoardTarget(effect.target) ||
       (effect.selectionMode == EffectSelectionMode::upTo &&
        targetIsOneOf(effect.target, {EffectTarget::ownLeader, EffectTarget::opponentLeader})))) {
    return key;
  }
  if (boardMoveNeedsSimpleBoardChoice(effect)) return key;
  if ((effect.type == EffectType::modifierEffect || effect.type == EffectType::cardStateEffect ||
       effect.type == EffectType::preventAttackUnlessTrashHand) &&
      canSelectOptionalFixedLeaderTarget(effect) && !cardStateEffectUsesBoardOrDonChoice(effect)) {
    return key;
  }
  // Final for card-state effects: the tests further down are not reached for this type.
  if (effect.type == EffectType::cardStateEffect) {
    return cardStateNeedsSimpleBoardChoice(effect) ? key : std::nullopt;
  }
  if (effect.type == EffectType::preventAttackUnlessTrashHand ||
      effect.type == EffectType::koOwnCharactersForLeaderPower) {
    return needsSelectedBoardTarget(effect.target) ? key : std::nullopt;
  }
  if (effect.type == EffectType::negateOpponentCharacterEffectThisTurn ||
      effect.type == EffectType::redirectAttackTarget) {
    return needsSelectedBoardTarget(effect.target) || canSelectOptionalFixedLeaderTarget(effect) ? key : std::nullopt;
  }
  return std::nullopt;
}

bool simpleBoardChoiceAmountCountsTargets(const EffectDefinition& effect) {
  switch (effect.type) {
    case EffectType::restrictionEffect: return restrictionNeedsSimpleBoardChoice(effect);
    case EffectType::boardMoveEffect: return boardMoveNeedsSimpleBoardChoice(effect);
    case EffectType::cardStateEffect: return cardStateNeedsSimpleBoardChoice(effect);
    // Of the modifiers, only a basePower swap reads amount as a number of cards. A power modifier
    // with amount 2000 and selectionAmount 1 thus asks for one card, not 2000.
    case EffectType::modifierEffect:
      return effect.modifierKind == EffectModifierKind::basePower &&
             effect.modifierOperation == EffectModifierOperation::swap && needsSelectedBoardTarget(effect.target);
    case EffectType::preventAttackUnlessTrashHand:
    case EffectType::negateOpponentCharacterEffectThisTurn:
    case EffectType::koOwnCharactersForLeaderPower:
    case EffectType::redirectAttackTarget: return needsSelectedBoardTarget(effect.target);
    default: return false;
  }
}

std::int64_t simpleBoardChoiceTargetCount(const EffectDefinition& effect) {
  const std::int64_t n = effect.selectionAmount;
  // A selectionAmount above 1 always wins. For board moves a selectionAmount of 1 also counts when
  // amount is below 1: selectionAmount 1 with amount 0 gives 1, while selectionAmount 1 with
  // amount 2 goes on to the next line and gives 2 if the move needs a choice.
  if (n > 1 || (effect.type == EffectType::boardMoveEffect && n > 0 && effect.amount < 1)) return n;
  return simpleBoardChoiceAmountCountsTargets(effect) ? effect.amount : 1;
}

std::optional<std::vector<std::string>> simpleBoardChoiceSelectionKeys(const EffectDefinition& effect) {
  const auto key = simpleBoardChoiceSelectionKey(effect);
  if (!key) return std::nullopt;
  const std::int64_t count = simpleBoardChoiceTargetCount(effect);
  // A single pick uses the bare key, and a count of zero or less is handled the same way. From two
  // upwards the keys are numbered from 1 and the bare key is not among them: "target" with count 3
  // gives target1, target2 and target3. Code that reads the answer has to follow the same rule.
  if (count <= 1) return std::vector<std::string>{*key};
  std::vector<std::string> keys;
  for (std::int64_t i = 1; i <= count; ++i) keys.push_back(*key + std::to_string(i));
  return keys;
}

// --- One target, and the candidate lists ------------------------------------------------

bool simpleBoardTargetMatches(const GameState& state, const PendingEffect& pending, const EffectDefinition& effect,
                              const BoardLocation& located, const GameAction& action) {
  // The cheap checks on side and kind run first. They rely on the flags in the BoardLocation, so
  // the caller must set isLeader and isStage correctly.
  if (!effectTargetAllows(effect.target, pending.ownerPlayerId, located.playerId, located.isLeader, located.isStage)
           .value_or(false)) {
    return false;
  }
  // The side check alone would accept any opposing character. Only the one stored under
  // "__battleTarget" may pass, and without that entry no card does.
  if (effect.target == EffectTarget::opponentBattleTargetCharacter) {
    const std::string* battleTarget = pending.storedSelectedTargets.find("__battleTarget");
    if (!battleTarget || *battleTarget != located.instanceId) return false;
  }
  // The card is looked up again in the state, so a location that no longer leads to a card is
  // refused.
  const auto card = boardCardForLocated(state, located);
  if (!card) return false;
  if (located.isLeader && !isLeaderAdmitted(effect)) return false;

  GameAction probe = action;
  // The filter has to see earlier picks together with the current ones. On the same key the action
  // wins: stored a=1 with action a=2, b=3 gives a=2, b=3. The set call returns the changed map, so
  // its result must be assigned. Without stored picks the copied action is already complete.
  if (!pending.storedSelectedTargets.empty()) {
    OrderedMap<std::string, std::string> merged = pending.storedSelectedTargets;
    for (const auto& [key, value] : action.selectedTargets) merged = merged.set(key, value);
    probe.selectedTargets = std::move(merged);
  }
  if (!boardMatchesFilter(state, *card, effect.filter, probe, std::nullopt, pending.sourceCard.instanceId)) {
    return false;
  }
  // A card on which the effect can act is accepted at once. The checks below concern only cards
  // that pass the filter but fail this test.
  if (effectBoardTargetIsActionable(state, *card, effect, pending.ownerPlayerId, pendingSourceCardType(state, pending),
                                    pending.sourceCard.instanceId, located)) {
    return true;
  }
  // Must come before the next check, which could otherwise accept a card that cannot be rested
  // because a later effect has a use for it.
  if (effect.type == EffectType::cardStateEffect && effect.cardStateAction == EffectCardStateAction::rest &&
      cardCannotBeRested(state, located.instanceId)) {
    return false;
  }
  // A card on which this effect would do nothing can still be a valid pick when a later effect
  // uses the same selection, for example a character that is already rested. Only card-state and
  // restriction effects get this second chance.
  if (effect.type == EffectType::cardStateEffect || effect.type == EffectType::restrictionEffect) {
    return sharedFutureBoardEffectKeepsTargetRelevant(state, pending, probe, located, effect.selectionKey);
  }
  return false;
}

bool simpleBoardChoiceHasAnyTarget(const GameState& state, const PendingEffect& pending,
                                   const EffectDefinition& effect) {
  // One match settles the answer, so for a choice of three cards true means that at least one is
  // available, not three. Each candidate is tried under the first key alone.
  const std::string key = firstSelectionKey(effect);
  for (const auto& candidate :
       effectSelectionBoardCandidates(state, pending.ownerPlayerId, boardSelectionSpecForEffect(effect))) {
    if (!candidate.card) continue;
    if (simpleBoardTargetMatches(state, pending, effect, locationOf(candidate),
                                 probeAction(pending.resolverPlayerId, {{key, candidate.instanceId}}))) {
      return true;
    }
  }
  return false;
}

std::vector<BoardOperationTarget> effectSelectionBoardOperationTargets(const GameState& state,
                                                                       const PendingEffect& pending,
                                                                       const EffectDefinition& effect,
                                                                       const GameAction& action) {
  std::vector<BoardOperationTarget> targets;
  // Set only when a KO strikes all matching cards; a KO with a single pick does not go through the
  // protection check below.
  const bool koAll = effect.boardMoveKind == EffectBoardMoveKind::ko && boardMoveTargetsAll(effect);
  for (const auto& candidate :
       effectSelectionBoardCandidates(state, pending.ownerPlayerId, boardSelectionSpecForEffect(effect))) {
    if (!candidate.card) continue;
    GameAction probe = action;
    // Overwrites just this effect's own entry, so picks under other keys stay visible to the
    // filter while each candidate is tried in turn.
    probe.selectedTargets = action.selectedTargets.set(effect.selectionKey, candidate.instanceId);
    const BoardLocation located = locationOf(candidate);
    if (!simpleBoardTargetMatches(state, pending, effect, located, probe)) continue;
    // Characters protected from removal by effects are dropped here, so that a KO of all cards
    // does not include them in its list.
    if (koAll && !boardProtectionAllowsAction(state, pending.ownerPlayerId, BoardProtectionAction::effectRemoval, true,
                                              *candidate.card)) {
      continue;
    }
    targets.push_back(BoardOperationTarget{.card = *candidate.card, .located = located});
  }
  return targets;
}

std::vector<BoardOperationTarget> simpleBoardChoiceCandidates(const GameState& state, const PendingEffect& pending,
                                                              const std::vector<EffectDefinition>& effects) {
  std::vector<BoardOperationTarget> union_;
  // The probe starts without picks; effectSelectionBoardOperationTargets adds each candidate under
  // the key of the effect being tested.
  const GameAction probe = probeAction(pending.resolverPlayerId, {});
  for (const auto& effect : effects) {
    for (auto& target : effectSelectionBoardOperationTargets(state, pending, effect, probe)) {
      // Cards are compared by instance id and the first occurrence keeps its place. If the first
      // effect allows A and B and the second B and C, the result is A, B, C. Each effect applies
      // its own filter, so a card needs to suit only one of them.
      const bool seen = std::any_of(union_.begin(), union_.end(), [&](const BoardOperationTarget& earlier) {
        return earlier.located.instanceId == target.located.instanceId;
      });
      if (!seen) union_.push_back(std::move(target));
    }
  }
  return union_;
}

std::vector<PendingEffectTargetView> cardOrDonStateBoardTargets(const GameState& state, const PendingEffect& pending,
                                                                const EffectDefinition& effect) {
  std::vector<PendingEffectTargetView> targets;
  const std::string key = firstSelectionKey(effect);
  // Asks for the board zone alone, so the spec does not filter by rested state. The DON half of
  // the same choice is listed separately by cardOrDonStateDonTargets.
  for (const auto& candidate : effectSelectionBoardCandidates(
           state, pending.ownerPlayerId, effectSelectionSpecForEffect(effect, {EffectSelectionZone::board}))) {
    const BoardLocation located = locationOf(candidate);
    if (!simpleBoardTargetMatches(state, pending, effect, located,
                                  probeAction(pending.resolverPlayerId, {{key, candidate.instanceId}}))) {
      continue;
    }
    targets.push_back(PendingEffectTargetView{.instanceId = candidate.instanceId,
                                              .ownerPlayerId = candidate.playerId,
                                              .isLeader = located.isLeader,
                                              .label = cardDisplayName(state, candidate.card->card)});
  }
  return targets;
}

std::vector<PendingEffectTargetView> cardOrDonStateDonTargets(const GameState& state, const PendingEffect& pending,
                                                              const EffectDefinition& effect) {
  std::vector<PendingEffectTargetView> targets;
  // A DON card that already skips its next refresh would gain nothing from a second mark, so it is
  // not offered for such effects. Other effects still list it.
  const bool skipsMarked = restrictionEffectUsesCardOrDonRefreshChoice(effect);
  for (const auto& candidate : effectSelectionCostAreaDonCandidates(
           state, pending.ownerPlayerId, effectSelectionSpecForEffect(effect, {EffectSelectionZone::costAreaDon}))) {
    if (skipsMarked && candidate.don->skipNextRefreshActive) continue;
    // Labels count from 1 while the index counts from 0. The optional index can be read without a
    // check because effectSelectionCostAreaDonCandidates sets it on each candidate.
    targets.push_back(PendingEffectTargetView{.instanceId = candidate.instanceId,
                                              .ownerPlayerId = candidate.playerId,
                                              .label = "DON " + std::to_string(*candidate.index + 1)});
  }
  return targets;
}

// --- Several effects answered by one choice ---------------------------------------------

bool simpleBoardChoiceEffectsMatch(const std::vector<EffectDefinition>& effects, bool compareFilters) {
  // No effects means no match, so callers need not test for an empty list. This check also has to
  // precede front(), which is undefined on an empty vector.
  if (effects.empty()) return false;
  const EffectDefinition& first = effects.front();
  // Every effect is compared with the first one. The selectionKey is not among the compared
  // fields, so effects with different keys can still match.
  return std::all_of(effects.begin(), effects.end(), [&](const EffectDefinition& effect) {
    return effect.type == first.type && effect.target == first.target && effect.amount == first.amount &&
           effect.keyword == first.keyword && effect.selectionMode == first.selectionMode &&
           effect.asRested == first.asRested && effect.selectionAmount == first.selectionAmount &&
           effect.selectedDestination == first.selectedDestination &&
           effect.remainingDestination == first.remainingDestination && effect.powerDuration == first.powerDuration &&
           effect.reusePreviousSelection == first.reusePreviousSelection &&
           abilityConditionsAreEquivalent(effect.conditions, first.conditions) &&
           (!compareFilters || effectFiltersAreEquivalent(effect.filter, first.filter));
  });
}

bool simpleBoardChoiceEffectsCanSharePending(const std::vector<EffectDefinition>& effects) {
  // Ignores the filters, so effects that accept different cards can still share one pending
  // choice; simpleBoardChoiceCandidates then offers the cards of all of them together.
  return simpleBoardChoiceEffectsMatch(effects, false);
}

bool simpleBoardChoiceEffectsAreCompatible(const std::vector<EffectDefinition>& effects) {
  // Adds the filter comparison, so effects that pass here also pass
  // simpleBoardChoiceEffectsCanSharePending, but not the other way round.
  return simpleBoardChoiceEffectsMatch(effects, true);
}

}  // namespace zelk::engine::detail
