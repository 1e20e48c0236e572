/*
 * Answers whether a card may attack, block, be rested, be knocked out, be removed or be played.
 * The answers draw on two sources: timed restrictions and flags stored in the state, and static
 * abilities read from the card definitions at the moment of asking. Static rules are recognised
 * either by restrictionMatches or by a named marker, and abilities found by walking a player's
 * sources must also pass staticAbilityCounts. Many predicates do not ask whose effect is acting;
 * boardProtectionBlockMessage makes that distinction and turns the answers into one message.
 * Nothing here changes the match state, though some queries report a used rule to the tally.
 */
#include "engine/engine_protections.h"

#include <algorithm>

#include "engine/card_lookup.h"
#include "engine/engine_card_filters.h"
#include "engine/engine_conditions.h"
#include "engine/engine_continuous.h"
#include "engine/engine_rule_tally.h"
#include "engine/engine_markers.h"

namespace zelk::engine::detail {
namespace {

using RestrictionAction = EffectRestrictionAction;
using Cause = EffectRestrictionCause;
constexpr EffectRestrictionDuration staticDuration = EffectRestrictionDuration::static_;

// [restriction action · cause · static · source]: the card's own standing rule.
std::function<bool(const EffectDefinition&)> sourceRule(RestrictionAction action, std::optional<Cause> cause) {
  // The action and cause are captured by value, since the predicate is used after this function
  // has returned. The target must be the source, so rules a card spreads to others are not found
  // this way.
  return [action, cause](const EffectDefinition& effect) {
    return restrictionMatches(effect, action, cause, staticDuration, EffectTarget::source);
  };
}

std::function<bool(const EffectDefinition&)> marker(std::string_view name) {
  // Only the view is captured, not the text, so the name must outlive the predicate. The callers
  // here pass string literals.
  return [name](const EffectDefinition& effect) { return effectHasMarker(effect, name); };
}

// Without a cause the rule matches whatever cause it names, which the attack queries rely on.
bool ownRule(const GameState& state, const BoardCard& card, RestrictionAction action, std::optional<Cause> cause = std::nullopt) {
  return ContinuousEffects::ownStaticRule(state, card, sourceRule(action, cause));
}

// Like ownRule, but for rules told apart by name and not by restriction fields. A marker that
// counts is reported to the tally as a noOp effect, so asking has that side effect and an unmarked
// card reports nothing.
bool ownMarker(const GameState& state, const BoardCard& card, std::string_view name) {
  const bool marked = ContinuousEffects::ownStaticRule(state, card, marker(name));
  if (marked) noteEffectCarriedOut(EffectType::noOp);
  return marked;
}

// Compares instance ids with the leader of the card's owner, so it needs no flag from the caller.
// An unknown owner gives false.
bool isOwnersLeader(const GameState& state, const BoardCard& card) {
  const GamePlayer* owner = findPlayer(state, card.card.ownerPlayerId);
  return owner && owner->leader.card.instanceId == card.card.instanceId;
}

// Some static source of the player has a counted static ability with an effect that
// `accept` takes (given the source).
template <typename Accept>
bool playerStaticSourceHas(const GameState& state, const GamePlayer& player, Accept&& accept) {
  // The walks below take callbacks and cannot be broken off, so found makes the remaining calls
  // return at once.
  bool found = false;
  const StaticAbilityGuard root;
  ContinuousEffects::forEachStaticSource(player, [&](const BoardCard& source) {
    if (found) return;
    forEachStaticAbility(cardDefinition(state, source.card.publicId), source.card.instanceId, root,
                         [&](const AbilityDefinition& ability, const StaticAbilityGuard& inner) {
                           if (found) return;
                           const bool carries = std::any_of(ability.effects.begin(), ability.effects.end(),
                                                            [&](const EffectDefinition& e) { return accept(e, source); });
                           // The effects are compared first, and the ability's standing is worked
                           // out only when one of them fits. The guard given by the walk is passed
                           // on, not the root one.
                           found = carries && staticAbilityCounts(state, player.playerId, source, ability, inner);
                         });
  });
  return found;
}

bool protectionsListed(const ImmutableList<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

bool restrictionMatches(const EffectDefinition& effect, EffectRestrictionAction action,
                        std::optional<EffectRestrictionCause> cause, std::optional<EffectRestrictionDuration> duration,
                        std::optional<EffectTarget> target) {
  // Both the type and the action must fit before the optional parts are looked at. A part the
  // caller leaves out is not compared, so fewer arguments match more effects.
  if (effect.type != EffectType::restrictionEffect || effect.restrictionAction != action) return false;
  // An effect with cause any answers to whichever cause is asked. Asked for battle, effects with
  // any or battle match and one with opponentEffect does not. It does not work the other way:
  // asking for any finds only effects that say any.
  if (cause && effect.restrictionCause != Cause::any && effect.restrictionCause != *cause) return false;
  if (duration && effect.restrictionDuration != *duration) return false;
  if (target && effect.target != *target) return false;
  return true;
}

// ---- Attacking ----------------------------------------------------------------------------

bool cannotAttack(const GameState& state, const BoardCard& card) {
  for (const auto& restriction : state.attackRestrictions) {
    // A positive hand count is a price for attacking, not a ban.
    if (restriction.targetInstanceId == card.card.instanceId && restriction.requiredTrashHandCount < 1) return true;
  }
  // Reached when no stored ban names the card; the static rules then decide.
  return ContinuousEffects::cannotAttack(state, card);
}

// A card is banned either by its own static rule or by a rule that some source on either side lays
// on all Characters.
bool ContinuousEffects::cannotAttack(const GameState& state, const BoardCard& card) {
  return ownRule(state, card, RestrictionAction::attack) || staticAllCharactersAttackRestrictionApplies(state, card);
}

bool ContinuousEffects::staticAllCharactersAttackRestrictionApplies(const GameState& state, const BoardCard& card) {
  // The rule speaks of Characters, so a leader is let off before any source is searched.
  if (isOwnersLeader(state, card)) return false;
  // The sources of both players are searched, because such a rule also binds the Characters of its
  // own side. The filter is read with the source's player and instance, not with those of the
  // attacker.
  for (const auto& player : state.players) {
    const bool applies = playerStaticSourceHas(state, player, [&](const EffectDefinition& effect, const BoardCard& source) {
      return restrictionMatches(effect, RestrictionAction::attack, std::nullopt, staticDuration, EffectTarget::allCharacters) &&
             boardMatchesFilter(state, card, effect.filter, emptyAction(), player.playerId, source.card.instanceId);
    });
    if (applies) return true;
  }
  return false;
}

bool cannotAttackLeaderThisTurn(const GameState& state, const BoardCard& attacker, bool attackerIsLeader) {
  // A ban on the player covers the leader as well, so it is asked before leaders are let through
  // below.
  for (const auto& restriction : state.playerLeaderAttackRestrictions) {
    if (restriction.playerId == attacker.card.ownerPlayerId) return true;
  }
  if (attackerIsLeader) return false;
  for (const auto& restriction : state.leaderAttackRestrictions) {
    if (restriction.targetInstanceId == attacker.card.instanceId) return true;
  }
  // The static rule binds only in the turn the card was played: a card played in turn 5 is asked
  // in turn 5, and from turn 6 on the rule is not consulted.
  if (attacker.playedTurnNumber == state.turnNumber) {
    return ContinuousEffects::cannotAttackLeaderThisTurn(state, attacker);
  }
  return false;
}

bool ContinuousEffects::cannotAttackLeaderThisTurn(const GameState& state, const BoardCard& card) {
  return ownRule(state, card, RestrictionAction::attackLeader);
}

bool cannotAttackRestrictedCharacter(const GameState& state, const BoardCard& attacker, const BoardCard& target,
                                     bool attackerIsLeader) {
  // These restrictions bind the attacking leader only; Characters of the same player are
  // unaffected.
  if (!attackerIsLeader) return false;
  // Uses the cost on the definition, so cost changes during play do not move a Character in or out
  // of the ban. With maxBaseCost 5 a printed 4 or 5 cannot be attacked, while a 6 can.
  const std::int64_t printedCost = cardDefinition(state, target.card.publicId).cost;
  for (const auto& restriction : state.leaderCharacterAttackRestrictions) {
    if (restriction.playerId == attacker.card.ownerPlayerId && restriction.maxBaseCost >= printedCost) return true;
  }
  return false;
}

// True when the defender has a Character that draws attacks to itself and the chosen target bears
// another name. The comparison is by name and not by instance, so a second copy of the marked
// Character is an acceptable target.
bool ContinuousEffects::mustAttackAnotherCharacter(const GameState& state, const BoardCard& attacker,
                                                   const BoardCard& target) {
  const std::string& defenderId = target.card.ownerPlayerId;
  if (defenderId == attacker.card.ownerPlayerId) return false;
  const GamePlayer* defender = findPlayer(state, defenderId);
  if (!defender) return false;
  // Asked for every attacker and target: the names are read only once a Character asks it.
  std::optional<std::string> targetName;
  for (const auto& character : defender->characters) {
    // The marker is tested before any name is normalized, since most attacks meet no such
    // Character. The target's name is then worked out once and reused.
    if (!ownMarker(state, character, "mustAttackThisCharacter")) continue;
    if (!targetName) targetName = normalizeFilterText(cardDefinition(state, target.card.publicId).name);
    if (normalizeFilterText(cardDefinition(state, character.card.publicId).name) != *targetName) return true;
  }
  return false;
}

// The keyword is asked first; only a card without it reaches the marker and with it the tally.
bool ContinuousEffects::canAttackActiveCharacters(const GameState& state, const BoardCard& card) {
  return hasKeyword(state, card, CardKeyword::canAttackActiveCharacters) ||
         ownMarker(state, card, "canAttackActiveCharacters");
}

bool ContinuousEffects::blockerPreventedByAttacker(const GameState& state, const BoardCard& attacker,
                                                   const BoardCard& blocker) {
  // A stored restriction holds even if the attacker's effects are negated, because it is asked
  // before the negation. Only the printed rule below falls away with it.
  for (const auto& restriction : state.attackerBlockerRestrictions) {
    if (restriction.attackerInstanceId == attacker.card.instanceId) return true;
  }
  if (cardEffectsAreNegated(state, attacker.card.instanceId)) return false;
  // The attacker's When Attacking rule stands whether or not its ability has resolved.
  for (const auto& ability : cardDefinition(state, attacker.card.publicId).abilities) {
    if (ability.window != AbilityWindow::whenAttacking) continue;
    const bool restricts = std::any_of(ability.effects.begin(), ability.effects.end(), [&](const EffectDefinition& e) {
      // Neither duration nor target is given, so effects of any duration and target are accepted.
      // The filter is applied to the blocker, since the rule may bar only some blockers.
      return restrictionMatches(e, RestrictionAction::blockerActivation, Cause::attacker) &&
             boardMatchesFilter(state, blocker, e.filter, emptyAction());
    });
    // The conditions are judged for the attacker's owner, and only when an effect really bars this
    // blocker. If they fail, the next ability still gets its turn.
    if (restricts && conditionsMetForSource(state, attacker.card.ownerPlayerId, &attacker, ability.conditions)) {
      return true;
    }
  }
  return false;
}

// ---- Resting ------------------------------------------------------------------------------

bool cardCannotBeRested(const GameState& state, const std::string& instanceId) {
  // Holds against both players, since the restriction names only the card.
  return std::any_of(state.restRestrictions.begin(), state.restRestrictions.end(),
                     [&](const RestRestriction& restriction) { return restriction.targetInstanceId == instanceId; });
}

bool ContinuousEffects::cannotBeRestedByOpponentEffects(const GameState& state, const BoardCard& card) {
  // Whether the acting effect belongs to the opponent is not checked here; the caller must know
  // that before asking.
  return ownRule(state, card, RestrictionAction::rest, Cause::opponentEffect);
}

bool ContinuousEffects::cannotBeRestedByOpponentLeaderOrCharacterEffects(const GameState& state,
                                                                         const BoardCard& card) {
  // A narrower cause than the one above. A rule with this cause does not answer the general query,
  // so the caller asks both and must check the source's type for this one.
  return ownRule(state, card, RestrictionAction::rest, Cause::opponentLeaderOrCharacterEffect);
}

// ---- K.O. in battle -------------------------------------------------------------------------

bool ContinuousEffects::cannotBeKnockedOutInBattle(const GameState& state, const BoardCard& card,
                                                   const BoardCard* attacker, bool attackerIsLeader) {
  // Any one of the three protections is enough. The check that depends on the attacker comes first
  // and drops out by itself when there is none.
  return protectedFromBattleKoByAttacker(state, card, attacker, attackerIsLeader) ||
         protectedFromBattleKo(state, card) || protectedBySablewickClanBattleKo(state, card);
}

bool ContinuousEffects::protectedFromBattleKoByAttacker(const GameState& state, const BoardCard& card,
                                                        const BoardCard* attacker, bool attackerIsLeader) {
  // Without an attacker there is nothing to compare with the rule's filter, so this protection
  // does not apply.
  if (!attacker) return false;
  return ownStaticRule(state, card, [&](const EffectDefinition& effect) {
    // The rule must be the card's own, and its restrictionSourceFilter describes the attacker it
    // holds against, not the protected card.
    return restrictionMatches(effect, RestrictionAction::battleKo, Cause::attacker, staticDuration, EffectTarget::source) &&
           battleKoAttackerMatchesFilter(state, *attacker, attackerIsLeader, effect.restrictionSourceFilter);
  });
}

bool ContinuousEffects::protectedFromBattleKo(const GameState& state, const BoardCard& card) {
  // The first two flags also stop K.O. by effects and are read again in protectedFromEffectKo; the
  // third counts in battle only. The list kept until the next turn holds card instances here,
  // whereas the one for effects holds players.
  return card.protectedFromKoThisBattle || card.protectedFromKoThisTurn || card.protectedFromBattleKoThisTurn ||
         protectionsListed(state.battleKoProtectionUntilNextTurnInstanceIds, card.card.instanceId) ||
         ownRule(state, card, RestrictionAction::battleKo, Cause::battle);
}

bool ContinuousEffects::battleKoAttackerMatchesFilter(const GameState& state, const BoardCard& attacker,
                                                      bool attackerIsLeader, const EffectFilter& filter) {
  // An empty type list accepts attackers of any type.
  if (!filter.cardTypes.empty()) {
    // The caller's flag outranks the definition: an attacking leader is compared as a leader
    // whatever type its card data gives.
    const CardType type = attackerIsLeader ? CardType::leader : cardDefinition(state, attacker.card.publicId).type;
    if (std::find(filter.cardTypes.begin(), filter.cardTypes.end(), type) == filter.cardTypes.end()) return false;
  }
  return boardMatchesFilter(state, attacker, filter, emptyAction());
}

// A shield lent to cards of one type by a marked Character of the same owner. The card itself must
// have the type; the Character that lends the shield is recognised by its marker alone.
bool ContinuousEffects::protectedBySablewickClanBattleKo(const GameState& state, const BoardCard& card) {
  const CardDefinition& definition = cardDefinition(state, card.card.publicId);
  if (!intersectsNormalized(definition.types, ImmutableList<std::string>{"Sablewick Clan"})) return false;
  // The card of this name is left out of the protection, even though its type would qualify.
  if (containsNormalized(ImmutableList<std::string>{"Sablewick Vashmire"}, definition.name)) return false;
  const GamePlayer* owner = findPlayer(state, card.card.ownerPlayerId);
  if (!owner) return false;
  const bool shielded = std::any_of(owner->characters.begin(), owner->characters.end(), [&](const BoardCard& character) {
    return ownMarker(state, character, "protectSablewickClanFromBattleKo");
  });
  // Reported only when the shield really applies, so merely having the type does not reach the
  // tally.
  if (shielded) noteCardRuleReached("Sablewick Clan");
  return shielded;
}

// ---- K.O. and removal by effects ------------------------------------------------------------

bool ContinuousEffects::protectedFromEffectKo(const GameState& state, const BoardCard& card) {
  // The cause asked for is effect, so rules against opponentEffect do not match and are left to
  // protectedFromOpponentEffectKo. This function can therefore be asked without knowing who acts.
  // The list kept until the next turn protects by owner, covering the cards of that player
  // together.
  return card.protectedFromKoThisBattle || card.protectedFromKoThisTurn ||
         protectionsListed(state.effectKoProtectionUntilNextTurnPlayerIds, card.card.ownerPlayerId) ||
         protectedByMervallo(state, card) || ownStaticSourceProtectsCard(state, card, RestrictionAction::effectKo, Cause::effect) ||
         ownRule(state, card, RestrictionAction::effectKo, Cause::effect);
}

bool ContinuousEffects::protectedByMervallo(const GameState& state, const BoardCard& card) {
  // Only active cards are covered, so resting a Character takes this protection away until it is
  // active again.
  if (card.rested) return false;
  const CardDefinition& definition = cardDefinition(state, card.card.publicId);
  // The cost is the one on the definition and must be exactly 5. A printed 5 changed to 6 during
  // play still counts, and a printed 4 raised to 5 does not.
  if (definition.type != CardType::character || definition.cost != 5) return false;
  const GamePlayer* owner = findPlayer(state, card.card.ownerPlayerId);
  if (!owner) return false;
  // One marked Character of the owner suffices, and it may itself be rested.
  return std::any_of(owner->characters.begin(), owner->characters.end(), [&](const BoardCard& character) {
    return ownMarker(state, character, "protectActiveBaseCost5FromEffectKo");
  });
}

// Covers protection spread to a whole side by one source, which ownRule does not find because it
// asks for the target source. Only the owner's sources are searched, and the filter is read from
// the protecting source's point of view.
bool ContinuousEffects::ownStaticSourceProtectsCard(const GameState& state, const BoardCard& card,
                                                    EffectRestrictionAction action, EffectRestrictionCause cause) {
  const GamePlayer* owner = findPlayer(state, card.card.ownerPlayerId);
  if (!owner) return false;
  return playerStaticSourceHas(state, *owner, [&](const EffectDefinition& effect, const BoardCard& source) {
    return restrictionMatches(effect, action, cause, staticDuration, EffectTarget::allOwnCharacters) &&
           boardMatchesFilter(state, card, effect.filter, emptyAction(), owner->playerId, source.card.instanceId);
  });
}

bool ContinuousEffects::protectedFromOpponentEffectKo(const GameState& state, const BoardCard& card) {
  // The caller must already know that the effect is the opponent's, since nothing here compares
  // the players.
  return ownRule(state, card, RestrictionAction::effectKo, Cause::opponentEffect);
}

bool protectedFromCharacterEffectKoBasePowerAtMost(const GameState& state, const BoardCard& card,
                                                   const std::string& sourceInstanceId) {
  const std::optional<BoardCard> source = findBoardCardByInstanceId(state, sourceInstanceId);
  // The source must still be found on the board and belong to the other player. If it has left, or
  // the id is unknown, this protection does not apply.
  if (!source || source->card.ownerPlayerId == card.card.ownerPlayerId) return false;
  // Only effects of Characters are held off; those of leaders and other card types pass.
  if (cardDefinition(state, source->card.publicId).type != CardType::character) return false;
  // The source's own turn override counts, its static overrides do not.
  const std::int64_t sourceBasePower = source->basePowerOverrideThisTurn.value_or(source->basePower);
  bool protects = false;
  forEachStaticAbility(cardDefinition(state, card.card.publicId), card.card.instanceId, StaticAbilityGuard(),
                       [&](const AbilityDefinition& ability, const StaticAbilityGuard& inner) {
                         if (protects) return;
                         for (const auto& effect : ability.effects) {
                           if (!effectHasMarker(effect, "protectFromCharacterEffectKoBasePowerAtMost5000")) continue;
                           // The amount on the effect sets the limit, and 5000 stands in when it
                           // is zero or less.
                           const std::int64_t limit = effect.amount > 0 ? effect.amount : 5000;
                           // The limit itself is included: with 5000, a source whose base power is
                           // 5000 is held off and one with 6000 is not. The number is compared
                           // first, so the ability's standing is asked only when the answer
                           // depends on it.
                           if (limit >= sourceBasePower &&
                               staticAbilityCounts(state, card.card.ownerPlayerId, card, ability, inner)) {
                             protects = true;
                             return;
                           }
                         }
                       });
  return protects;
}

bool ContinuousEffects::cannotBeRemovedByOpponentEffects(const GameState& state, const BoardCard& card) {
  // Either a source of the card's owner that shields the whole side or the card's own rule is
  // enough. The caller makes sure that the acting player is the opponent.
  return ownStaticSourceProtectsCard(state, card, RestrictionAction::removal, Cause::opponentEffect) ||
         ownRule(state, card, RestrictionAction::removal, Cause::opponentEffect);
}

bool ContinuousEffects::opponentCharactersCannotBeRemovedByOwnEffects(const GameState& state,
                                                                      const std::string& actingPlayerId,
                                                                      const BoardCard& card) {
  // The rule restrains the acting player's effects against the other side, so their own cards stay
  // removable.
  if (card.card.ownerPlayerId == actingPlayerId) return false;
  const GamePlayer* acting = findPlayer(state, actingPlayerId);
  if (!acting) return false;
  bool restrained = false;
  forEachStaticSource(*acting, [&](const BoardCard& source) {
    // The rule is looked for on the acting player's sources, not on those of the threatened card.
    // Once one is found the short circuit skips the marker test for the others, which keeps the
    // tally to a single note.
    restrained = restrained || ownMarker(state, source, "opponentCharactersCannotBeRemovedByOwnEffects");
  });
  return restrained;
}

std::optional<std::string> boardProtectionBlockMessage(const GameState& state, const std::string& actingPlayerId,
                                                       BoardProtectionAction action, const BoardCard& card,
                                                       bool isCharacter, std::optional<CardType> sourceCardType,
                                                       const std::optional<std::string>& sourceInstanceId) {
  // The predicates for opponent effects do not compare players themselves, so they are asked only
  // together with this flag.
  const bool opponent = actingPlayerId != card.card.ownerPlayerId;
  // A K.O. by an effect is also a removal, so it has to pass these two checks before its own. When
  // several protections apply, the first in this order gives the message.
  if (action == BoardProtectionAction::effectRemoval || action == BoardProtectionAction::effectKo) {
    if (opponent && ContinuousEffects::cannotBeRemovedByOpponentEffects(state, card)) {
      return "This Character cannot be removed by opponent effects.";
    }
    // Needs isCharacter because the rule speaks of Characters and the predicate does not look at
    // the card's type.
    if (isCharacter && opponent &&
        ContinuousEffects::opponentCharactersCannotBeRemovedByOwnEffects(state, actingPlayerId, card)) {
      return "Opponent Characters cannot be removed from the field by this effect.";
    }
  }
  if (action == BoardProtectionAction::effectKo) {
    if (ContinuousEffects::protectedFromEffectKo(state, card)) return "This Character cannot be K.O.'d by effects.";
    // Without a source instance there is no base power to compare, so this check is skipped and
    // does not block.
    if (sourceInstanceId && protectedFromCharacterEffectKoBasePowerAtMost(state, card, *sourceInstanceId)) {
      return "This Character cannot be K.O.'d by this Character effect.";
    }
    if (opponent && ContinuousEffects::protectedFromOpponentEffectKo(state, card)) {
      return "This Character cannot be K.O.'d by opponent effects.";
    }
  }
  if (action == BoardProtectionAction::effectRest) {
    // An already rested card counts as blocked, so it cannot be picked again for an effect that
    // rests.
    if (card.rested) return "This card is already rested.";
    if (cardCannotBeRested(state, card.card.instanceId)) return "This card cannot be rested.";
    if (opponent && ContinuousEffects::cannotBeRestedByOpponentEffects(state, card)) {
      return "This card cannot be rested by opponent effects.";
    }
    // An absent source type equals neither value, so a caller that does not pass it never gets
    // this message.
    if (opponent && (sourceCardType == CardType::leader || sourceCardType == CardType::character) &&
        ContinuousEffects::cannotBeRestedByOpponentLeaderOrCharacterEffects(state, card)) {
      return "This card cannot be rested by opponent Leader or Character effects.";
    }
  }
  return std::nullopt;
}

// Allowed means exactly that no message would be given, so the two can never disagree. The
// parameters isCharacter and card stand in the opposite order in the function called here.
bool boardProtectionAllowsAction(const GameState& state, const std::string& actingPlayerId,
                                 BoardProtectionAction action, bool isCharacter, const BoardCard& card,
                                 std::optional<CardType> sourceCardType,
                                 const std::optional<std::string>& sourceInstanceId) {
  return !boardProtectionBlockMessage(state, actingPlayerId, action, card, isCharacter, sourceCardType,
                                      sourceInstanceId);
}

// ---- Playing --------------------------------------------------------------------------------

bool characterPlayToFieldRestricted(const GameState& state, const std::string& playerId,
                                    const CardDefinition& definition) {
  // Other card types can never fall under these restrictions.
  if (definition.type != CardType::character) return false;
  return std::any_of(state.characterPlayRestrictions.begin(), state.characterPlayRestrictions.end(),
                     [&](const CharacterPlayRestriction& restriction) {
                       // A threshold of 7 bars costs 7 and above and lets 6 through, and 0 bars
                       // Characters of whatever cost from there up. Negative values have another
                       // meaning, read by normalPlayFromHandLocked, and must not be taken as a
                       // threshold, since they would bar everything.
                       return restriction.playerId == playerId && restriction.minBaseCost >= 0 &&
                              definition.cost >= restriction.minBaseCost;
                     });
}

bool normalPlayFromHandLocked(const GameState& state, const std::string& playerId) {
  return std::any_of(state.characterPlayRestrictions.begin(), state.characterPlayRestrictions.end(),
                     [&](const CharacterPlayRestriction& restriction) {
                       // A negative threshold in the same list marks a lock on normal plays from
                       // the hand. No card is looked at, so it is not limited to a cost.
                       return restriction.playerId == playerId && restriction.minBaseCost < 0;
                     });
}

bool cardCannotBePlayedByEffects(const GameState& state, const GameCard& card) {
  // The card is usually not on the board when this is asked, so its definition is read directly
  // instead of searching static sources.
  for (const auto& ability : cardDefinition(state, card.publicId).abilities) {
    if (ability.window != AbilityWindow::staticAbility) continue;
    const bool restricts = std::any_of(ability.effects.begin(), ability.effects.end(), [](const EffectDefinition& e) {
      // Cause and duration are not compared, unlike in restrictionMatches; the static window
      // tested above takes that part.
      return e.type == EffectType::restrictionEffect && e.restrictionAction == RestrictionAction::playByEffects &&
             e.target == EffectTarget::source;
    });
    // The conditions are judged for the card's owner with no board card, hence the null pointer. A
    // rule whose conditions fail leaves the later abilities to be tried.
    if (restricts && activationConditionsMet(state, card.ownerPlayerId, nullptr, ability)) return true;
  }
  return false;
}

bool ownCharacterCardsArePlayedRested(const GameState& state, const std::string& playerId) {
  const GamePlayer* player = findPlayer(state, playerId);
  // The effect type alone decides, so a filter on the effect has no say here. An unknown player
  // gives false.
  return player && playerStaticSourceHas(state, *player, [](const EffectDefinition& effect, const BoardCard&) {
           return effect.type == EffectType::playOwnCharactersRested;
         });
}

bool onPlayEffectsNegatedForOwner(const GameState& state, const std::string& playerId) {
  // Stored negations answer first and return without a note to the tally; only a negation by a
  // static source is reported below.
  for (const auto& negation : state.onPlayEffectNegations) {
    if (negation.playerId == playerId) return true;
  }
  const GamePlayer* player = findPlayer(state, playerId);
  const bool negated = player && playerStaticSourceHas(state, *player, [](const EffectDefinition& effect, const BoardCard&) {
                         return effect.type == EffectType::negateOwnOnPlayEffects;
                       });
  if (negated) noteEffectCarriedOut(EffectType::negateOwnOnPlayEffects);
  return negated;
}

bool lifeToHandByOwnEffectLocked(const GameState& state, const std::string& lifeOwnerId,
                                 const std::string& effectOwnerId) {
  // The lock stops only the effects of the player who owns the Life. An opponent's effect may
  // still move the card to the hand, even while the owner is listed.
  return effectOwnerId == lifeOwnerId && protectionsListed(state.lifeToHandEffectLockedPlayerIds, lifeOwnerId);
}

}  // namespace zelk::engine::detail
