/*
 * Turns restriction effects (bans on attacking, blocking, resting, refreshing or being K.O.'d)
 * into something the engine can apply, in one of two ways. Restrictions that act on a card on the
 * field are mapped to a board action and a descriptor holding the target, filter and messages,
 * while the rest are resolved here by returning a copy of the game state with an id or record
 * added to one of its restriction lists. The classification predicates and the `restrictionEffect`
 * dispatcher read the same action, target and duration fields, so a case moved from one way to the
 * other has to change in all of them. Input states are never modified: a refused choice returns
 * the given state with an error, and a restriction with nothing to do returns it without one.
 */
#include "engine/engine_effect_restrictions.h"

#include <algorithm>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

using RAction = EffectRestrictionAction;

// A successful result that changes nothing: no error is set, so it differs from a refused choice.
EffectExecution effectRestrictionsUnchanged(const GameState& state) { return EffectExecution{.state = state}; }

// The state passed in is handed back beside the message. Callers that have already built up a
// partly changed copy must pass the original state here, so that a refusal leaves no trace.
EffectExecution effectRestrictionsFailure(const GameState& state, std::string message) {
  return EffectExecution{.state = state, .error = std::move(message)};
}

// Every record written here lasts until the end of the active player's turn.
std::string expiryPlayer(const GameState& state, const PendingEffect& pending) {
  // The expiry follows the player whose turn it is, not the effect's owner. If P2's effect
  // resolves during P1's turn, the record carries P1. The owner is used only when no player is
  // active.
  return state.activePlayerId.value_or(pending.ownerPlayerId);
}

// Treats the list as a set: an id already present gives back the same list, so resolving the same
// effect twice leaves one entry.
ImmutableList<std::string> effectRestrictionsWithId(const ImmutableList<std::string>& ids, const std::string& id) {
  return containsId(ids, id) ? ids : ids.pushBack(id);
}

// Looks the key up in two maps, and the order of the arguments is the priority. Callers differ on
// purpose-relevant order, so check which of the submitted and the stored choice goes first before
// reusing a call.
std::optional<std::string> chosenId(const OrderedMap<std::string, std::string>& first,
                                    const OrderedMap<std::string, std::string>& second, const std::string& key) {
  for (const auto* map : {&first, &second}) {
    // An empty string counts as no choice, so an empty entry in the first map still lets the
    // second map answer.
    if (const std::string* value = map->find(key); value && !value->empty()) return *value;
  }
  return std::nullopt;
}

// Copies the selection fields of the effect and adds the texts. The four strings come in the order
// mismatch, illegal, prompt, not on field, which differs from the order of the descriptor's
// fields; swapping two of them still compiles and only shows up as a wrong message.
BoardEffectDescriptor describe(const EffectDefinition& effect, BoardEffectAction action, std::string mismatch,
                               std::string illegal, std::string prompt, std::string notOnField,
                               bool requiresCharacter = false, std::int64_t attackTax = 0) {
  return BoardEffectDescriptor{.action = action,
                               .target = effect.target,
                               .selectionKey = effect.selectionKey,
                               .filter = effect.filter,
                               .selectionMode = effect.selectionMode,
                               .promptMessage = std::move(prompt),
                               .notOnFieldMessage = std::move(notOnField),
                               .illegalTargetMessage = std::move(illegal),
                               .mismatchMessage = std::move(mismatch),
                               .amount = effect.amount,
                               .duration = effect.modifierDuration,
                               .requiresCharacter = requiresCharacter,
                               .selectionAmount = effect.selectionAmount,
                               .reusePreviousSelection = effect.reusePreviousSelection,
                               .attackTaxHandCount = attackTax};
}

// Shared form for restrictions that accept Characters only: the last argument sets
// `requiresCharacter`, and a wrong target and a filter mismatch give the same text.
BoardEffectDescriptor characterDescriptor(const EffectDefinition& effect, BoardEffectAction action) {
  return describe(effect, action, "The chosen Character does not match this effect.",
                  "The chosen Character does not match this effect.", "Choose a Character.",
                  "The chosen Character is not on the field.", true);
}

}  // namespace

// Decides whether a restriction can be applied as a board action. An empty result means that it
// can't, either because another kind of handling takes it or because its action has no board
// counterpart, as with `attackLeader` or `drawByOwnEffect`.
std::optional<BoardEffectAction> restrictionBoardAction(const EffectDefinition& effect) {
  if (effect.type != EffectType::restrictionEffect) return std::nullopt;
  // A static restriction of the source on itself gets no board action for attack and rest below.
  // Both conditions must hold: a static restriction on another target, or one on the source with a
  // turn duration, still becomes a board action.
  const bool staticSelf =
      effect.target == EffectTarget::source && effect.restrictionDuration == EffectRestrictionDuration::static_;
  const bool thisTurn = effect.restrictionDuration == EffectRestrictionDuration::turn;
  switch (effect.restrictionAction) {
    case RAction::attack:
      if (staticSelf) return std::nullopt;
      return BoardEffectAction::preventAttack;
    case RAction::blockerActivation:
      // A blocker ban whose cause is the attacker isn't a mark on a chosen Blocker, so it gets no
      // board action.
      if (effect.restrictionCause == EffectRestrictionCause::attacker) return std::nullopt;
      return BoardEffectAction::preventBlockerActivation;
    case RAction::rest:
      if (staticSelf) return std::nullopt;
      return BoardEffectAction::preventRest;
    case RAction::refreshActive: return BoardEffectAction::preventRefreshActive;
    // The duration picks between two K.O. actions: `turn` gives the this-turn form, and every
    // other duration gives plain `preventKo`.
    case RAction::ko: return thisTurn ? BoardEffectAction::preventKoThisTurn : BoardEffectAction::preventKo;
    case RAction::battleKo:
      // A source protected from battle K.O. "until next turn" keeps the protection until its
      // owner's next turn through the player-level list, not only for the current battle.
      if (effect.target == EffectTarget::source &&
          effect.restrictionDuration == EffectRestrictionDuration::untilNextTurn) {
        return std::nullopt;
      }
      // Reached after the until-next-turn source case has left. Here too `turn` picks the
      // this-turn action and other durations share `preventKo`.
      return thisTurn ? BoardEffectAction::preventBattleKoThisTurn : BoardEffectAction::preventKo;
    default: return std::nullopt;
  }
}

// Serves two effect types. For `preventAttackUnlessTrashHand` the descriptor carries a hand count
// of 2, and for others 0, which stands for a ban without that price. Leaders are accepted, so
// `requiresCharacter` stays false.
BoardEffectDescriptor preventAttackBoardEffect(const EffectDefinition& effect) {
  return describe(effect, BoardEffectAction::preventAttack, "The chosen Leader or Character does not match this effect.",
                  "The chosen Leader or Character does not match this effect.", "Choose a Leader or Character.",
                  "The chosen Leader or Character is not on the field.", false,
                  effect.type == EffectType::preventAttackUnlessTrashHand ? 2 : 0);
}

// Differs from the Character descriptors in its wording only; the target must still be a
// Character.
BoardEffectDescriptor preventBlockerActivationBoardEffect(const EffectDefinition& effect) {
  return describe(effect, BoardEffectAction::preventBlockerActivation, "The chosen Blocker does not match this effect.",
                  "The chosen Blocker does not match this effect.", "Choose a Blocker.",
                  "The chosen Blocker is not on the field.", true);
}

BoardEffectDescriptor preventKoBoardEffect(const EffectDefinition& effect) {
  return characterDescriptor(effect, BoardEffectAction::preventKo);
}

BoardEffectDescriptor preventKoThisTurnBoardEffect(const EffectDefinition& effect) {
  return characterDescriptor(effect, BoardEffectAction::preventKoThisTurn);
}

BoardEffectDescriptor preventBattleKoThisTurnBoardEffect(const EffectDefinition& effect) {
  return characterDescriptor(effect, BoardEffectAction::preventBattleKoThisTurn);
}

BoardEffectDescriptor preventRestBoardEffect(const EffectDefinition& effect) {
  return characterDescriptor(effect, BoardEffectAction::preventRest);
}

// Leaves `requiresCharacter` false because a Leader may be chosen. `preventRefreshCardOrDonEffect`
// borrows the messages of this descriptor for its board targets.
BoardEffectDescriptor preventRefreshActiveBoardEffect(const EffectDefinition& effect) {
  return describe(effect, BoardEffectAction::preventRefreshActive,
                  "The chosen Leader or Character does not match this effect.",
                  "The chosen Leader or Character does not match this effect.", "Choose a rested Leader or Character.",
                  "The chosen Leader or Character is not on the field.");
}

// Picks the descriptor that belongs to the action found by `restrictionBoardAction`. A new action
// returned there needs a case here as well, or it ends up with the general texts below.
BoardEffectDescriptor restrictionBoardEffect(const EffectDefinition& effect) {
  const auto action = restrictionBoardAction(effect);
  if (action) {
    switch (*action) {
      case BoardEffectAction::preventAttack: return preventAttackBoardEffect(effect);
      case BoardEffectAction::preventBlockerActivation: return preventBlockerActivationBoardEffect(effect);
      case BoardEffectAction::preventKo: return preventKoBoardEffect(effect);
      case BoardEffectAction::preventKoThisTurn: return preventKoThisTurnBoardEffect(effect);
      case BoardEffectAction::preventBattleKoThisTurn: return preventBattleKoThisTurnBoardEffect(effect);
      case BoardEffectAction::preventRest: return preventRestBoardEffect(effect);
      case BoardEffectAction::preventRefreshActive: return preventRefreshActiveBoardEffect(effect);
      default: break;
    }
  }
  const std::string text = "Choose a valid target.";
  // Fallback for restrictions without a board action, such as `attackLeader`. The descriptor needs
  // some action, so `preventAttack` fills the field, while target, filter and selection settings
  // still come from the effect.
  return describe(effect, action.value_or(BoardEffectAction::preventAttack), text, text, text, text);
}

// Tells which restrictions must run through `restrictionEffect` to take hold. Each true case here
// has a branch there that writes to the state, so the two switches must stay in step. The effect
// type isn't tested, so the caller has to know that it holds a restriction effect.
bool restrictionEffectRequiresExecution(const EffectDefinition& effect) {
  switch (effect.restrictionAction) {
    case RAction::ownLifeToHand:
    case RAction::donActiveByCharacterEffect:
    case RAction::attackLeader:
    case RAction::characterPlayFromHandByEffects:
    case RAction::drawByOwnEffect: return true;
    // Only the protection of all own Characters until next turn is written to the state; other
    // effect K.O. restrictions need no execution, and `restrictionEffect` leaves the state alone
    // for them.
    case RAction::effectKo:
      return effect.target == EffectTarget::allOwnCharacters &&
             effect.restrictionDuration == EffectRestrictionDuration::untilNextTurn;
    // The counterpart of the case that `restrictionBoardAction` turns away: it gets no board
    // action, so it must be executed.
    case RAction::battleKo:
      return effect.target == EffectTarget::source &&
             effect.restrictionDuration == EffectRestrictionDuration::untilNextTurn;
    default: return false;
  }
}

// Recognises the refresh restrictions whose answer may mix board cards and DON!!. The selection
// key alone tells them apart from an ordinary refresh restriction, so renaming either key in the
// card data would change how the choice is handled.
bool restrictionEffectUsesCardOrDonRefreshChoice(const EffectDefinition& effect) {
  return effect.type == EffectType::restrictionEffect && effect.restrictionAction == RAction::refreshActive &&
         (effect.selectionKey == "characterOrDon" || effect.selectionKey == "opponentDon");
}

// True when the player has to pick one card on the field in the ordinary way. Mixed card and DON!!
// choices are excluded first, since their answer also uses the list of selected DON!! ids.
bool restrictionNeedsSimpleBoardChoice(const EffectDefinition& effect) {
  if (effect.type != EffectType::restrictionEffect || restrictionEffectUsesCardOrDonRefreshChoice(effect)) return false;
  // `attackLeader` has no board action, yet it can need a chosen Character, so it is let through
  // by name.
  if (!restrictionBoardAction(effect) && effect.restrictionAction != RAction::attackLeader) return false;
  return needsSelectedBoardTarget(effect.target) || canSelectOptionalFixedLeaderTarget(effect);
}

// The accepted actions are listed one by one, and blocker, battle K.O. and effect K.O.
// restrictions fall to false. A new action that may hit a Leader has to be added here.
bool restrictionMayTargetLeader(const EffectDefinition& effect) {
  if (effect.type != EffectType::restrictionEffect) return false;
  switch (effect.restrictionAction) {
    case RAction::attack:
    case RAction::attackLeader:
    case RAction::refreshActive:
    case RAction::rest:
    case RAction::ko: return true;
    default: return false;
  }
}

// Looks for a ban on the card that has no price and expires with the turn of the other player.
// With P1 as `playerId`, a record expiring for P2 with a hand count of 0 matches; one with a count
// of 2, or one expiring for P1, doesn't. The source of the ban plays no part.
bool hasEquivalentAttackRestriction(const GameState& state, const std::string& playerId,
                                    const std::string& instanceId) {
  const std::string other = state.otherPlayerId(playerId);
  return std::any_of(state.attackRestrictions.begin(), state.attackRestrictions.end(),
                     [&](const AttackRestriction& restriction) {
                       return restriction.targetInstanceId == instanceId && restriction.requiredTrashHandCount == 0 &&
                              restriction.expiresAtEndOfTurnPlayerId == other;
                     });
}

// Collects the board part of a mixed answer, reading the plain key first and then its numbered
// forms. With key `characterOrDon` and an amount of 2 it reads `characterOrDon`, `characterOrDon1`
// and `characterOrDon2`. Since that is one key more than the limit, the caller must check the
// number of ids itself.
std::vector<std::string> selectedCharacterOrDonBoardIds(const EffectDefinition& effect, const GameAction& action) {
  // `selectionAmount` wins when it is at least 1, then `amount`, then 1.
  // `preventRefreshCardOrDonEffect` works out its limit by the same rule, so both must change
  // together.
  const std::int64_t n = effect.selectionAmount >= 1 ? effect.selectionAmount : (effect.amount >= 1 ? effect.amount : 1);
  std::vector<std::string> keys{effect.selectionKey};
  for (std::int64_t i = 1; i <= n; ++i) keys.push_back(effect.selectionKey + std::to_string(i));
  std::vector<std::string> ids;
  for (const auto& key : keys) {
    if (const std::string* value = action.selectedTargets.find(key); value && !value->empty()) ids.push_back(*value);
  }
  return ids;
}

// Sends each restriction that is kept in the state's lists to its writer. Restrictions without a
// branch, or with a target or duration that no branch accepts, return the state unchanged and
// without an error.
EffectExecution restrictionEffect(const GameState& state, const PendingEffect& pending,
                                  const EffectDefinition& effect, const GameAction& action) {
  switch (effect.restrictionAction) {
    case RAction::ownLifeToHand: return preventOwnLifeToHandThisTurnEffect(state, pending);
    case RAction::donActiveByCharacterEffect: return preventDonActiveByCharacterEffectsThisTurnEffect(state, pending);
    case RAction::attackLeader:
      // A ban on the own Leader needs no choice and is recorded for the player. Other targets name
      // a chosen Character that may not attack the Leader, so that path needs the submitted action
      // too.
      if (effect.target == EffectTarget::ownLeader) return preventPlayerLeaderAttackThisTurnEffect(state, pending);
      return preventLeaderAttackThisTurnEffect(state, pending, effect, action);
    case RAction::effectKo:
      if (effect.target == EffectTarget::allOwnCharacters &&
          effect.restrictionDuration == EffectRestrictionDuration::untilNextTurn) {
        return protectOwnCharactersFromEffectKoUntilNextTurnEffect(state, pending);
      }
      return effectRestrictionsUnchanged(state);
    case RAction::battleKo:
      if (effect.target == EffectTarget::source &&
          effect.restrictionDuration == EffectRestrictionDuration::untilNextTurn) {
        return protectSourceFromBattleKoUntilNextTurnEffect(state, pending);
      }
      return effectRestrictionsUnchanged(state);
    case RAction::characterPlayFromHandByEffects:
      // The sign of the amount selects the rule: a negative amount bans plays without a cost
      // limit, while 0 or more is a minimum base cost. An amount of 7, for example, records a
      // minimum of 7.
      if (effect.amount < 0) return preventCharacterPlaysFromHandByEffectsThisTurnEffect(state, pending);
      return preventCharacterPlayBaseCostAtLeastThisTurnEffect(state, pending, effect);
    case RAction::drawByOwnEffect: return preventOwnEffectDrawThisTurnEffect(state, pending);
    default: return effectRestrictionsUnchanged(state);
  }
}

// Locks the owner of the pending effect. The list holds player ids, so a second source adds
// nothing.
EffectExecution preventOwnEffectDrawThisTurnEffect(const GameState& state, const PendingEffect& pending) {
  return {state.copyWith({.ownEffectDrawLockedPlayerIds = effectRestrictionsWithId(state.ownEffectDrawLockedPlayerIds,
                                                                  pending.ownerPlayerId)})};
}

EffectExecution preventOwnLifeToHandThisTurnEffect(const GameState& state, const PendingEffect& pending) {
  return {state.copyWith({.lifeToHandEffectLockedPlayerIds = effectRestrictionsWithId(state.lifeToHandEffectLockedPlayerIds,
                                                                     pending.ownerPlayerId)})};
}

EffectExecution preventDonActiveByCharacterEffectsThisTurnEffect(const GameState& state,
                                                                 const PendingEffect& pending) {
  return {state.copyWith({.donActiveByCharacterEffectLockedPlayerIds = effectRestrictionsWithId(
                              state.donActiveByCharacterEffectLockedPlayerIds, pending.ownerPlayerId)})};
}

// Stores the player's id rather than the ids of the Characters on the field, unlike
// `protectCurrentOwnCharactersFromBattleKoWithTrashHandEffect`, which lists cards.
EffectExecution protectOwnCharactersFromEffectKoUntilNextTurnEffect(const GameState& state,
                                                                    const PendingEffect& pending) {
  return {state.copyWith({.effectKoProtectionUntilNextTurnPlayerIds = effectRestrictionsWithId(
                              state.effectKoProtectionUntilNextTurnPlayerIds, pending.ownerPlayerId)})};
}

// Protects one card, so the list is keyed by the instance id of the source and not by its owner.
EffectExecution protectSourceFromBattleKoUntilNextTurnEffect(const GameState& state, const PendingEffect& pending) {
  return {state.copyWith({.battleKoProtectionUntilNextTurnInstanceIds = effectRestrictionsWithId(
                              state.battleKoProtectionUntilNextTurnInstanceIds, pending.sourceCard.instanceId)})};
}

EffectExecution preventCharacterPlayBaseCostAtLeastThisTurnEffect(const GameState& state,
                                                                  const PendingEffect& pending,
                                                                  const EffectDefinition& effect) {
  // Keeps the minimum at 0 or above, because -1 in this field is what the ban without a cost limit
  // writes. The dispatcher already sends negative amounts elsewhere; this covers direct calls.
  const std::int64_t minimum = std::max<std::int64_t>(effect.amount, 0);
  // A record is a duplicate only if player, source and minimum all agree. Two different sources
  // with the same minimum therefore each keep their own record.
  const bool exists = std::any_of(
      state.characterPlayRestrictions.begin(), state.characterPlayRestrictions.end(),
      [&](const CharacterPlayRestriction& r) {
        return r.playerId == pending.ownerPlayerId && r.sourceInstanceId == pending.sourceCard.instanceId &&
               r.minBaseCost == minimum;
      });
  if (exists) return effectRestrictionsUnchanged(state);
  const CharacterPlayRestriction record{pending.ownerPlayerId, pending.sourceCard.instanceId, minimum,
                                        expiryPlayer(state, pending)};
  return {state.copyWith({.characterPlayRestrictions = state.characterPlayRestrictions.pushBack(record)})};
}

EffectExecution preventCharacterPlaysFromHandByEffectsThisTurnEffect(const GameState& state,
                                                                     const PendingEffect& pending) {
  // If the player is already locked out of these plays, another record would add nothing.
  if (normalPlayFromHandLocked(state, pending.ownerPlayerId)) return effectRestrictionsUnchanged(state);
  // The -1 marks a ban that isn't tied to a base cost, in the same list as the records with a
  // minimum.
  const CharacterPlayRestriction record{pending.ownerPlayerId, pending.sourceCard.instanceId, -1,
                                        expiryPlayer(state, pending)};
  return {state.copyWith({.characterPlayRestrictions = state.characterPlayRestrictions.pushBack(record)})};
}

EffectExecution preventPlayerLeaderAttackThisTurnEffect(const GameState& state, const PendingEffect& pending) {
  const std::string expiry = expiryPlayer(state, pending);
  // Compares player and expiry but not the source: one ban on the player's Leader is enough for
  // the turn, whichever card made it.
  const bool exists = std::any_of(state.playerLeaderAttackRestrictions.begin(),
                                  state.playerLeaderAttackRestrictions.end(),
                                  [&](const PlayerLeaderAttackRestriction& r) {
                                    return r.playerId == pending.ownerPlayerId && r.expiresAtEndOfTurnPlayerId == expiry;
                                  });
  if (exists) return effectRestrictionsUnchanged(state);
  const PlayerLeaderAttackRestriction record{pending.ownerPlayerId, pending.sourceCard.instanceId, expiry};
  return {state.copyWith({.playerLeaderAttackRestrictions = state.playerLeaderAttackRestrictions.pushBack(record)})};
}

// Bans one chosen Character from attacking the Leader. The target is checked in full here, from
// its place on the field to the filter, because this path doesn't go through a board effect
// descriptor.
EffectExecution preventLeaderAttackThisTurnEffect(const GameState& state, const PendingEffect& pending,
                                                  const EffectDefinition& effect, const GameAction& action) {
  // The submitted answer comes before the stored one, so a fresh choice overrides what an earlier
  // step saved under the same key.
  const auto id = chosenId(action.selectedTargets, pending.storedSelectedTargets, effect.selectionKey);
  if (!id) {
    // Choosing nothing is a valid answer to an "up to" selection; in the other modes it is
    // refused.
    if (effect.selectionMode == EffectSelectionMode::upTo) return effectRestrictionsUnchanged(state);
    return effectRestrictionsFailure(state, "Choose a valid target.");
  }
  const std::string invalid = "Choose a valid Character.";
  const auto located = locateBoardCard(state, *id);
  if (!located || located->isLeader) return effectRestrictionsFailure(state, invalid);
  const auto card = boardCardForLocated(state, *located);
  if (!card) return effectRestrictionsFailure(state, invalid);
  // Passes only when the result equals true, so any other answer counts as a refusal.
  if (effectTargetAllows(effect.target, pending.ownerPlayerId, located->playerId, located->isLeader,
                         located->isStage) != true) {
    return effectRestrictionsFailure(state, invalid);
  }
  if (!boardMatchesFilter(state, *card, effect.filter, action, pending.ownerPlayerId, pending.sourceCard.instanceId)) {
    return effectRestrictionsFailure(state, invalid);
  }
  // The price of the ban isn't set, so it keeps its default. The record has the same type as those
  // in `attackRestrictions` but goes into `leaderAttackRestrictions`, so
  // `hasEquivalentAttackRestriction` doesn't see it.
  const AttackRestriction record{.targetInstanceId = *id, .sourceInstanceId = pending.sourceCard.instanceId,
                                 .expiresAtEndOfTurnPlayerId = expiryPlayer(state, pending)};
  return {state.copyWith({.leaderAttackRestrictions = state.leaderAttackRestrictions.pushBack(record)})};
}

// Marks an attacker against which blockers are restricted. Missing or unsuitable targets end
// quietly rather than with an error, so the effect does nothing if the card has left the field in
// the meantime.
EffectExecution preventBlockersWhenAttackingThisTurnEffect(const GameState& state, const PendingEffect& pending,
                                                           const EffectDefinition& effect, const GameAction& action) {
  // Here the stored choice comes first, the reverse of `preventLeaderAttackThisTurnEffect`: a card
  // picked by an earlier step stays the target even if the current action carries the same key.
  const auto id = chosenId(pending.storedSelectedTargets, action.selectedTargets, effect.selectionKey);
  if (!id || !findBoardCardByInstanceId(state, *id)) return effectRestrictionsUnchanged(state);
  const auto located = locateBoardCard(state, *id);
  // Leaders and Characters pass; a Stage is left out.
  if (!located || located->isStage) return effectRestrictionsUnchanged(state);
  const bool exists = std::any_of(state.attackerBlockerRestrictions.begin(), state.attackerBlockerRestrictions.end(),
                                  [&](const AttackerBlockerRestriction& r) {
                                    return r.attackerInstanceId == *id &&
                                           r.sourceInstanceId == pending.sourceCard.instanceId;
                                  });
  if (exists) return effectRestrictionsUnchanged(state);
  const AttackerBlockerRestriction record{*id, pending.sourceCard.instanceId, expiryPlayer(state, pending)};
  return {state.copyWith({.attackerBlockerRestrictions = state.attackerBlockerRestrictions.pushBack(record)})};
}

// The flag lives in the combat data itself, so it needs a battle in progress and is tied to that
// battle, with no expiry record. Without combat nothing happens.
EffectExecution preventBlockersThisBattleEffect(const GameState& state) {
  if (!state.combat) return effectRestrictionsUnchanged(state);
  return {state.copyWith({.combat = state.combat->copyWith({.blockersPrevented = true})})};
}

// Takes a snapshot: the ids of the Characters on the owner's field now are added, and a Character
// played later isn't covered by this call.
EffectExecution protectCurrentOwnCharactersFromBattleKoWithTrashHandEffect(const GameState& state,
                                                                          const PendingEffect& pending) {
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner || owner->characters.empty()) return effectRestrictionsUnchanged(state);
  ImmutableList<std::string> ids = state.trashHandBattleKoProtectionThisTurnInstanceIds;
  // Gathers all ids in a local list first, so the state is copied once rather than for each
  // Character.
  for (const auto& character : owner->characters) ids = effectRestrictionsWithId(ids, character.card.instanceId);
  return {state.copyWith({.trashHandBattleKoProtectionThisTurnInstanceIds = ids})};
}

// Applies a refresh ban to a mixed choice of board cards and DON!!. The number and distinctness of
// the targets are checked over both kinds together, then the DON!! ids are validated, then the
// cards are checked and marked one by one, and the DON!! are marked last. Every refusal returns
// the original state, so either all targets are marked or none.
EffectExecution preventRefreshCardOrDonEffect(const GameState& state, const PendingEffect& pending,
                                              const EffectDefinition& effect, const GameAction& action) {
  const std::int64_t n = effect.selectionAmount >= 1 ? effect.selectionAmount : (effect.amount >= 1 ? effect.amount : 1);
  const std::vector<std::string> boardIds = selectedCharacterOrDonBoardIds(effect, action);
  const std::vector<std::string>& donIds = action.selectedDonIds.vector();
  if (boardIds.empty() && donIds.empty()) {
    if (effect.selectionMode == EffectSelectionMode::upTo) return effectRestrictionsUnchanged(state);
    return effectRestrictionsFailure(state, "Choose a rested Character or DON!!.");
  }
  std::vector<std::string> all = boardIds;
  all.insert(all.end(), donIds.begin(), donIds.end());
  // Both kinds are joined before this test, so repeating a card under two keys, such as the plain
  // and a numbered one, is refused instead of using up two picks.
  if (containsDuplicateIds(ImmutableList<std::string>(all))) return effectRestrictionsFailure(state, "Choose distinct targets.");
  // The limit is shared. With a limit of 2, one Character and two DON!! make 3 targets and are
  // refused, although neither kind exceeds it alone.
  if (static_cast<std::int64_t>(all.size()) > n) {
    return effectRestrictionsFailure(state, "Choose up to " + std::to_string(n) + " targets.");
  }
  std::vector<std::string> candidates;
  // The effect's selection is narrowed to DON!! in the cost area, so the submitted ids are
  // compared with the engine's own candidates instead of being taken as given.
  for (const auto& candidate : effectSelectionCandidates(
           state, pending.ownerPlayerId, effectSelectionSpecForEffect(effect, {EffectSelectionZone::costAreaDon}))) {
    // DON!! already marked to skip their next refresh are no candidates, so choosing one again is
    // refused.
    if (candidate.don && !candidate.don->skipNextRefreshActive) candidates.push_back(candidate.instanceId);
  }
  for (const auto& id : donIds) {
    if (!containsId(ImmutableList<std::string>(candidates), id)) return effectRestrictionsFailure(state, "Chosen DON!! is not rested.");
  }
  const BoardEffectDescriptor descriptor = preventRefreshActiveBoardEffect(effect);
  // Marks build up in this copy while `state` stays as it was for the failure returns in the loop.
  GameState current = state;
  for (const auto& id : boardIds) {
    const auto located = locateBoardCard(current, id);
    if (!located) return effectRestrictionsFailure(state, descriptor.notOnFieldMessage);
    if (effectTargetAllows(effect.target, pending.ownerPlayerId, located->playerId, located->isLeader,
                           located->isStage) != true) {
      return effectRestrictionsFailure(state, descriptor.illegalTargetMessage);
    }
    const auto card = boardCardForLocated(current, *located);
    // The missing card test must come first, because the two checks after it dereference the card.
    if (!card ||
        !boardActionTargetIsActionable(current, BoardEffectAction::preventRefreshActive, *card, pending.ownerPlayerId,
                                       pendingSourceCardType(current, pending), pending.sourceCard.instanceId,
                                       *located) ||
        !boardMatchesFilter(current, *card, effect.filter, action, pending.ownerPlayerId,
                            pending.sourceCard.instanceId)) {
      return effectRestrictionsFailure(state, descriptor.mismatchMessage);
    }
    auto change = modifyBoardCard(current, located->playerId, id, [](const BoardCard& c) {
      return c.copyWith({.skipNextRefreshActive = true});
    });
    // A message from the change means that it failed, so its state is taken over only after this
    // test.
    if (change.message) return effectRestrictionsFailure(state, *change.message);
    current = std::move(change.state);
  }
  if (!donIds.empty()) {
    std::vector<GamePlayer> players;
    // The selected ids don't say whose DON!! they are, so the cost area of each player is
    // searched. Ids outside the candidates were refused above, so only validated DON!! are marked
    // here.
    for (const auto& player : current.players) {
      std::vector<DonCard> area = player.costArea.vector();
      for (auto& don : area) {
        if (containsId(action.selectedDonIds, don.id)) don.skipNextRefreshActive = true;
      }
      players.push_back(player.copyWith({.costArea = ImmutableList<DonCard>(std::move(area))}));
    }
    current = current.copyWith({.players = ImmutableList<GamePlayer>(std::move(players))});
  }
  return {std::move(current)};
}

}  // namespace zelk::engine::detail
