/*
 * Carries a battle from the declared attack through the attack, block, counter and trigger steps
 * to its end. Functions take a GameState and return a new one; the battle lives in state.combat,
 * which names both cards by id and records the current step. Declaring, blocking, countering and
 * advancing each rerun their own validator before changing anything. Advancing leads to damage or
 * a K.O., and battles that end here do so through finishCombat. Abilities queued on the way can
 * hold a step open until pendingEffects is empty.
 */
#include "engine/engine_combat.h"

#include <algorithm>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// Log line shared by advanceCombat and resolveCombatDamage for a battle whose attacker or target
// can no longer be found on the field.
const std::string kCombatCardLeftPlay = "Combat ends because a combat card left play.";

ActionValidation invalid(std::string_view code, std::optional<std::string> message = std::nullopt) {
  return ActionValidation::rejectedCode(code, std::move(message));
}

// Dereferences toResult unchecked, so it must be given a refusal. Its callers test isValid first.
GameResult rejectedValidation(const GameState& state, const ActionValidation& validation) {
  return *validation.toResult(state);
}

std::string zoneFor(bool isLeader) { return isLeader ? "leader" : "character"; }

AbilityEventCardType cardTypeFor(bool isLeader) {
  return isLeader ? AbilityEventCardType::leader : AbilityEventCardType::character;
}

// Returns a copy of the Character, or nothing when this player has none with that id. The Leader
// is not searched, so callers that accept either card compare the Leader's id themselves.
std::optional<BoardCard> characterById(const GamePlayer& player, const std::string& instanceId) {
  for (const auto& character : player.characters) {
    if (character.card.instanceId == instanceId) return character;
  }
  return std::nullopt;
}

// The flag decides where to look: a Leader's id passed with isLeader false finds nothing, and so
// does a Character's id passed with true. An unknown player also gives nothing, which lets
// combatCardsPresent treat it like a card that has left.
std::optional<BoardCard> battleCard(const GameState& state, const std::string& playerId, const std::string& instanceId,
                                    bool isLeader) {
  const GamePlayer* player = findPlayer(state, playerId);
  if (!player) return std::nullopt;
  if (isLeader) {
    if (player->leader.card.instanceId == instanceId) return player->leader;
    return std::nullopt;
  }
  return characterById(*player, instanceId);
}

// The player with the Leader or the Character of that id rested.
GameState withRested(const GameState& state, const std::string& playerId, const std::string& instanceId,
                     bool isLeader) {
  const GamePlayer& player = state.playerById(playerId);
  GamePlayerChanges changes;
  if (isLeader) {
    changes.leader = player.leader.copyWith({.rested = true});
  } else {
    std::vector<BoardCard> characters = player.characters.vector();
    // An id that matches no Character leaves the list as it was, with no error, so callers look
    // the card up before resting it.
    for (auto& character : characters) {
      if (character.card.instanceId == instanceId) character = character.copyWith({.rested = true});
    }
    changes.characters = ImmutableList<BoardCard>(std::move(characters));
  }
  return state.copyWith({.players = replacePlayer(state.players, player.copyWith(changes))});
}

GameState withCombat(const GameState& state, CombatState combat) {
  return state.copyWith({.combat = std::move(combat)});
}

// Needs a battle in progress, since state.combat is dereferenced. The other combat fields, such as
// the ids and counter bonuses, carry over.
GameState withStep(const GameState& state, CombatStep step) {
  return withCombat(state, state.combat->copyWith({.step = step}));
}

// Describes a card as the source of its own event. Types and cost come from the card's definition,
// so the event carries the base cost and not a cost changed during play. Callers fill in further
// fields, such as the attack target type, afterwards.
EngineEvent sourceEvent(AbilityWindow window, const std::string& eventPlayerId, bool isLeader,
                        const GameState& state, const GameCard& card) {
  const CardDefinition& definition = cardDefinition(state, card.publicId);
  return EngineEvent{.window = window,
                     .eventPlayerId = eventPlayerId,
                     .eventCardType = cardTypeFor(isLeader),
                     .eventTypeIncludes = definition.types,
                     .eventBaseCost = definition.cost,
                     .eventSubject = AbilityEventSubject::source};
}

// Turns a missing group into an empty optional, the form queueAbilityForSource takes for an
// ability queued without a group.
std::optional<std::string> groupFor(const GroupIds& groups, const std::string& playerId) {
  if (const std::string* id = groups.find(playerId)) return *id;
  return std::nullopt;
}

// Builds the hand-trash payment that stands between declaring an attack and starting it. The
// attacking player both owns and resolves it, and must pick exactly the required number: a
// requirement of 2 sets both amount and selectionAmount to 2. At this point nothing is rested and
// no combat exists, so the attacker, the target and the target's kind are stored as strings in the
// effect itself.
PendingEffect attackTaxPending(const GameState& state, const GameAction& action, const BoardCard& attacker,
                               bool attackerIsLeader, std::int64_t requirement) {
  EffectDefinition trash({.type = EffectType::trashFromHand,
                          .target = EffectTarget::ownHand,
                          .amount = requirement,
                          .selectionKey = "target",
                          .selectionMode = EffectSelectionMode::exact,
                          .revealSelectedLookedCards = true,
                          .selectionAmount = requirement});
  AbilityDefinition ability{.key = "__attack-tax-trash-hand", .window = AbilityWindow::main};
  ability.effects = ImmutableList<EffectDefinition>{trash};
  const std::string& attackerId = attacker.card.instanceId;
  return PendingEffect{
      .id = newPendingId(state, attackerId, "attack-tax"),
      .ownerPlayerId = action.playerId,
      .resolverPlayerId = action.playerId,
      .sourceCard = attacker.card,
      .sourceZone = zoneFor(attackerIsLeader),
      .ability = std::move(ability),
      .costsPaid = true,
      .storedSelectedTargets = OrderedMap<std::string, std::string>{
          {"__attackTaxContinuation", "true"},
          {"__attackTaxAttacker", attackerId},
          {"__attackTaxTarget", action.targetInstanceId.value_or("")},
          {"__attackTaxTargetIsLeader", action.targetIsLeader ? "true" : "false"}},
  };
}

// Only a Character against a Character, both still on the field.
bool characterBattleWithBothPresent(const GameState& state, const CombatState& combat) {
  return !combat.attackerIsLeader && !combat.targetIsLeader && combatCardsPresent(state, combat);
}

// Looks for static abilities on the attacker that send the battled Character to the bottom of its
// deck when the battle ends, and records the target's id for that. The move itself is left to
// resolveEndOfBattleEffects. The target is the one in combat at the end, so after a block it is
// the blocker.
GameState scheduleEndOfBattleEffects(const GameState& state, const CombatState& combat) {
  if (!characterBattleWithBothPresent(state, combat)) return state;
  const BoardCard attacker = *combatAttacker(state, combat);
  const BoardCard target = *combatTarget(state, combat);
  // An attacker whose effects are negated when the battle ends schedules nothing, even if they
  // were active when it attacked.
  if (cardEffectsAreNegated(state, attacker.card.instanceId)) return state;
  const CardDefinition& definition = cardDefinition(state, attacker.card.publicId);
  const GameAction action{.type = GameActionType::resolvePendingEffect, .playerId = combat.attackerPlayerId};
  // Starting from true when the target is already listed makes the loop stop at once. With grew
  // still false the state is returned untouched, and the id is not added twice.
  bool scheduled = containsId(state.bottomDeckAtEndOfBattleInstanceIds, target.card.instanceId);
  bool grew = false;
  for (const auto& ability : definition.abilities) {
    if (scheduled) break;
    if (ability.window != AbilityWindow::staticAbility) continue;
    // Conditions are tested from the attacking player's side at the end of the battle, not when
    // the attack was declared.
    if (!conditionsMetForSource(state, combat.attackerPlayerId, &attacker, ability.conditions)) continue;
    for (const auto& effect : ability.effects) {
      if (effect.type != EffectType::scheduledEffect || effect.scheduleTiming != EffectScheduleTiming::endOfBattle ||
          effect.scheduleAction != EffectScheduleAction::bottomSelected ||
          effect.target != EffectTarget::opponentBattleTargetCharacter) {
        continue;
      }
      // The effect may limit which Characters it reaches. A target that fails the filter moves on
      // to the ability's next effect instead of ending the search.
      if (!boardMatchesFilter(state, target, effect.filter, action, combat.attackerPlayerId,
                              attacker.card.instanceId)) {
        continue;
      }
      // One matching effect is enough: this leaves the inner loop, and the scheduled flag stops
      // the outer one on its next pass.
      scheduled = grew = true;
      break;
    }
  }
  if (!grew) return state;
  return state.copyWith(
      {.bottomDeckAtEndOfBattleInstanceIds = state.bottomDeckAtEndOfBattleInstanceIds.pushBack(target.card.instanceId)});
}

// Moves the listed Characters to the bottom of the deck, player by player in seating order and,
// for each player, in the order the ids were listed. Repeated ids are dropped first, keeping the
// first occurrence.
GameState resolveEndOfBattleEffects(GameState state) {
  std::vector<std::string> ids;
  for (const auto& id : state.bottomDeckAtEndOfBattleInstanceIds) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  if (ids.empty()) return state;
  // The ids are copied out because state is replaced inside the loop below; iterating
  // state.players directly would leave the loop walking a list that has been assigned over.
  std::vector<std::string> playerIds;
  for (const auto& player : state.players) playerIds.push_back(player.playerId);
  for (const auto& playerId : playerIds) {
    for (const auto& id : ids) {
      // Looks the card up again in the current state. An id that belongs to the other player, or
      // whose card was knocked out or moved meanwhile, is skipped.
      const auto character = characterById(state.playerById(playerId), id);
      if (!character) continue;
      auto moved = applyCardZoneMove(state, character->card, CardZoneMoveDestination::bottomDeck, playerId,
                                     CardZoneMoveSource::fieldCharacter);
      // A move that fails keeps the state from before it, and the remaining ids are still tried.
      if (!moved.error) state = std::move(moved.state);
    }
  }
  return state;
}

// Opens the end-of-battle window for both Characters. finishCombat calls it after the bottom-deck
// moves, so if either card has just left the field neither one gets the event.
GameState queueEndOfBattleAbilities(const GameState& state, const CombatState& combat) {
  if (!characterBattleWithBothPresent(state, combat)) return state;
  const BoardCard attacker = *combatAttacker(state, combat);
  const BoardCard target = *combatTarget(state, combat);
  // Builds the event from one card's point of view and stores the opposing card's id under
  // "__battleTarget", so an ability can refer to the card it fought. The two calls below swap the
  // roles.
  const auto queueFor = [&](const GameState& current, const std::string& ownerId, const std::string& otherId,
                            const BoardCard& card, const BoardCard& other) {
    EngineEvent event{.window = AbilityWindow::onEndOfBattle,
                      .eventPlayerId = ownerId,
                      .eventAffectedPlayerId = otherId,
                      .eventCardType = AbilityEventCardType::character,
                      .eventAttackTargetType = AbilityEventCardType::character,
                      .eventCause = AbilityEventCause::battle,
                      .eventSubject = AbilityEventSubject::source,
                      .initialStoredSelectedTargets = StoredSelections{{"__battleTarget", other.card.instanceId}}};
    return queueAbilityForSource(current, ownerId, card.card, "character", event);
  };
  const GameState queued = queueFor(state, combat.attackerPlayerId, combat.defenderPlayerId, attacker, target);
  // Works on the state returned for the attacker, so both sets of abilities are kept, with the
  // attacker's queued first.
  return queueFor(queued, combat.defenderPlayerId, combat.attackerPlayerId, target, attacker);
}

// Returns an equal card when there is nothing to strip, which is how clearBattleModifiers tells
// whether a player needs rebuilding.
BoardCard withoutBattleModifiers(const BoardCard& card) {
  if (!card.protectedFromKoThisBattle && card.temporaryKeywordsThisBattle.empty()) return card;
  return card.copyWith({.protectedFromKoThisBattle = false, .temporaryKeywordsThisBattle = ImmutableList<CardKeyword>{}});
}

// Strips battle-long K.O. protection and keywords from the cards of both players, not just the two
// that fought, since an effect may have given them to any card on the field. When no card carried
// one, the same state comes back.
GameState clearBattleModifiers(const GameState& state) {
  bool changed = false;
  std::vector<GamePlayer> players;
  for (const auto& player : state.players) {
    const BoardCard leader = withoutBattleModifiers(player.leader);
    bool characterChanged = false;
    std::vector<BoardCard> characters;
    for (const auto& character : player.characters) {
      characters.push_back(withoutBattleModifiers(character));
      if (!(characters.back() == character)) characterChanged = true;
    }
    if (!(leader == player.leader) || characterChanged) {
      changed = true;
      GamePlayerChanges changes{.leader = leader};
      // The Character list is replaced when one of its cards changed; if the Leader alone changed,
      // the player's existing list is kept.
      if (characterChanged) changes.characters = ImmutableList<BoardCard>(std::move(characters));
      players.push_back(player.copyWith(changes));
    } else {
      players.push_back(player);
    }
  }
  if (!changed) return state;
  return state.copyWith({.players = ImmutableList<GamePlayer>(std::move(players))});
}

// An attacker that has left the field counts as having no keyword.
bool attackerHasKeyword(const GameState& state, const CombatState& combat, CardKeyword keyword) {
  const auto attacker = combatAttacker(state, combat);
  return attacker && ContinuousEffects::hasKeyword(state, *attacker, keyword);
}

}  // namespace

// True on turn 1 for the player who goes first (1 + 1 = 2) and on turn 2 for the other (2 + 0 =
// 2). On turn 3 the first player gets 4, so the test no longer holds.
bool isPlayersFirstTurn(const GameState& state, const std::string& playerId) {
  return state.turnNumber + (playerId == state.firstPlayerId ? 1 : 0) == 2;
}

// Lists the Leader first and then the Characters, with no test for the Blocker keyword or for
// being rested. validateActivateBlockerAction makes those tests on a single candidate.
std::vector<BlockerCandidate> blockerCandidates(const GamePlayer& player) {
  std::vector<BlockerCandidate> candidates{{player.leader, true}};
  for (const auto& character : player.characters) candidates.push_back({character, false});
  return candidates;
}

// Finds one card by id with the Leader flag that goes with it, so the caller need not say which
// kind it means. Nothing is returned for a card that is not on this player's field.
std::optional<BlockerCandidate> blockerCandidateByInstance(const GamePlayer& player, const std::string& instanceId) {
  if (player.leader.card.instanceId == instanceId) return BlockerCandidate{player.leader, true};
  if (auto character = characterById(player, instanceId)) return BlockerCandidate{*character, false};
  return std::nullopt;
}

std::optional<BoardCard> combatAttacker(const GameState& state, const CombatState& combat) {
  return battleCard(state, combat.attackerPlayerId, combat.attackerInstanceId, combat.attackerIsLeader);
}

// Reads the target currently in combat. Once activateBlocker has redirected the attack, this is
// the blocker and not the card first attacked.
std::optional<BoardCard> combatTarget(const GameState& state, const CombatState& combat) {
  return battleCard(state, combat.defenderPlayerId, combat.targetInstanceId, combat.targetIsLeader);
}

bool combatCardsPresent(const GameState& state, const CombatState& combat) {
  return combatAttacker(state, combat).has_value() && combatTarget(state, combat).has_value();
}

// Key for counterPowerByCardKey: player "p1" with Character "c7" gives "p1|character|c7". Code
// that writes and code that reads a bonus must both build it here, or the bonus will not be found.
std::string combatCardKey(const std::string& playerId, const std::string& instanceId, bool isLeader) {
  return playerId + "|" + (isLeader ? "leader" : "character") + "|" + instanceId;
}

// Returns the attacker's power first and the target's second, each including its counter bonus for
// this battle. Both cards must be on the field, because the lookups are dereferenced;
// resolveCombatDamage checks that with combatCardsPresent first. A card with no entry in the map
// has a bonus of 0.
std::pair<std::int64_t, std::int64_t> combatBattlePowers(const GameState& state, const CombatState& combat) {
  const auto bonus = [&](const std::string& playerId, const std::string& instanceId, bool isLeader) {
    const std::int64_t* value = combat.counterPowerByCardKey.find(combatCardKey(playerId, instanceId, isLeader));
    return value ? *value : 0;
  };
  const BoardCard attacker = *combatAttacker(state, combat);
  const BoardCard target = *combatTarget(state, combat);
  return {ContinuousEffects::boardPower(state, combat.attackerPlayerId, attacker, combat.attackerIsLeader,
                                        bonus(combat.attackerPlayerId, combat.attackerInstanceId,
                                              combat.attackerIsLeader)),
          ContinuousEffects::boardPower(state, combat.defenderPlayerId, target, combat.targetIsLeader,
                                        bonus(combat.defenderPlayerId, combat.targetInstanceId, combat.targetIsLeader))};
}

// Adds to a card's bonus for the current battle and returns nothing when there is no battle.
// Amounts add up and may be negative: 1000 followed by 2000 stores 3000. The card is not checked
// against the two that are fighting.
std::optional<GameState> modifyCombatPower(const GameState& state, const BoardTargetReference& target,
                                           std::int64_t amount) {
  if (!state.combat) return std::nullopt;
  const std::string key = combatCardKey(target.playerId, target.instanceId, target.isLeader);
  const std::int64_t* current = state.combat->counterPowerByCardKey.find(key);
  const std::int64_t sum = (current ? *current : 0) + amount;
  const auto& map = state.combat->counterPowerByCardKey;
  // A sum of zero removes the entry, so 2000 followed by -2000 leaves the map as if no bonus had
  // been given. Readers treat a missing entry as 0, so the powers come out the same.
  return withCombat(state, state.combat->copyWith({.counterPowerByCardKey = sum == 0 ? map.erase(key)
                                                                                      : map.set(key, sum)}));
}

// Restrictions on the same card add up: one asking for 1 card and another asking for 2 make a
// requirement of 3. Counts of zero or less are left out, so they cannot lower the total.
std::int64_t attackTrashHandRequirement(const GameState& state, const BoardCard& card) {
  std::int64_t requirement = 0;
  for (const auto& restriction : state.attackRestrictions) {
    if (restriction.targetInstanceId == card.card.instanceId && restriction.requiredTrashHandCount > 0) {
      requirement += restriction.requiredTrashHandCount;
    }
  }
  return requirement;
}

// Works out the part of attack validation that depends on the attacker alone, so the result can be
// tested against several targets by validateAttackTarget. On a refusal the function stops early
// and the later flags keep their defaults, so refusal has to be read before them.
AttackerReadiness attackerReadiness(const GameState& state, const GamePlayer& player, const std::string& attackerId) {
  AttackerReadiness ready;
  ready.isLeader = player.leader.card.instanceId == attackerId;
  ready.attacker = ready.isLeader ? std::optional(player.leader) : characterById(player, attackerId);
  const auto refuse = [&](ActionValidation refusal) {
    ready.refusal = std::move(refusal);
    return ready;
  };
  // A missing card and a rested one get the same refusal. It also guards the dereference of
  // ready.attacker below.
  if (!ready.attacker || ready.attacker->rested) {
    return refuse(invalid(GameErrorCodes::attackerUnavailable, "Choose an active Leader or Character to attack."));
  }
  const BoardCard& attacker = *ready.attacker;
  // Attacking rests the attacker, so a card that cannot be rested cannot pay for the attack.
  if (cardCannotBeRested(state, attackerId)) {
    return refuse(invalid(GameErrorCodes::illegalAttack, "This card cannot be rested to attack."));
  }
  // The hand must cover the whole requirement before the attack may be declared. Holding exactly
  // that many is enough: a requirement of 2 passes with 2 cards and fails with 1.
  if (static_cast<std::int64_t>(player.hand.size()) < attackTrashHandRequirement(state, attacker)) {
    return refuse(invalid(GameErrorCodes::illegalAttack));
  }
  if (cannotAttack(state, attacker)) return refuse(invalid(GameErrorCodes::illegalAttack));
  // Kept as a flag and not a refusal, because the card may still attack Characters.
  ready.mayAttackLeader = !cannotAttackLeaderThisTurn(state, attacker, ready.isLeader);
  ready.playedThisTurn = attacker.playedTurnNumber == state.turnNumber;
  // Rush matters only to a card played this turn: the keywords are read for it alone.
  if (ready.playedThisTurn) {
    ready.hasRush = ContinuousEffects::hasKeyword(state, attacker, CardKeyword::rush);
    ready.hasRushCharacter = ContinuousEffects::hasKeyword(state, attacker, CardKeyword::rushCharacter);
  }
  ready.mayAttackActiveCharacters = ContinuousEffects::canAttackActiveCharacters(state, attacker);
  return ready;
}

// Tests one target against the attacker's readiness. Both halves are needed for a legal attack,
// and validateDeclareAttackAction joins them.
ActionValidation validateAttackTarget(const GameState& state, const AttackerReadiness& ready, const GamePlayer& opponent,
                                      const std::string& targetId, bool targetIsLeader) {
  // This has to come first: a refused readiness may hold no attacker, and the code below
  // dereferences it.
  if (!ready.refusal.isValid()) return ready.refusal;
  if (targetIsLeader && !ready.mayAttackLeader) return invalid(GameErrorCodes::illegalAttack);
  // The Leader too is named by its id: the action is recorded and relayed as sent.
  const std::optional<BoardCard> found =
      targetIsLeader ? (targetId == opponent.leader.card.instanceId ? std::optional(opponent.leader) : std::nullopt)
                     : characterById(opponent, targetId);
  if (!found) return invalid(GameErrorCodes::badTarget, "Attack target not found.");
  const BoardCard& attacker = *ready.attacker;
  const BoardCard& target = *found;
  // Rush opens both kinds of target to a card played this turn, while the rushCharacter keyword
  // opens Characters alone. With rushCharacter only, an attack on a Character passes this test and
  // one on the Leader does not.
  const bool rushAllows = ready.hasRush || (ready.hasRushCharacter && !targetIsLeader);
  const bool refused = [&] {
    // The attacking Leader is exempt from the played-this-turn rule.
    if (!ready.isLeader && ready.playedThisTurn && !rushAllows) return true;
    if (ContinuousEffects::mustAttackAnotherCharacter(state, attacker, target)) return true;
    // The answer for a Leader target ends here, so the rested test further down does not apply to
    // it: a Leader can be attacked whether active or rested.
    if (targetIsLeader) return ready.hasRushCharacter && ready.playedThisTurn && !ready.hasRush;
    if (cannotAttackRestrictedCharacter(state, attacker, target, ready.isLeader)) return true;
    // A Character normally has to be rested to be attacked; an active one is a legal target when
    // the attacker has permission for that.
    return !target.rested && !ready.mayAttackActiveCharacters;
  }();
  return refused ? invalid(GameErrorCodes::illegalAttack) : ActionValidation::valid();
}

// Checks that concern the player and not any card. The guard's refusal takes precedence over the
// first-turn one.
ActionValidation validateAttackDeclarer(const GameState& state, const std::string& playerId) {
  if (auto guard = requireActiveMainNoPending(state, playerId)) return validationFromGuard(guard);
  if (isPlayersFirstTurn(state, playerId)) {
    return invalid(GameErrorCodes::firstTurnBattle, "Neither player can battle on their first turn.");
  }
  return ActionValidation::valid();
}

ActionValidation validateDeclareAttackAction(const GameState& state, const GameAction& action) {
  if (auto refusal = validateAttackDeclarer(state, action.playerId); !refusal.isValid()) return refusal;
  const GamePlayer& player = state.playerById(action.playerId);
  const AttackerReadiness ready = attackerReadiness(state, player, action.cardInstanceId.value_or(""));
  return validateAttackTarget(state, ready, state.playerById(state.otherPlayerId(action.playerId)),
                              action.targetInstanceId.value_or(""), action.targetIsLeader);
}

// Validates again, so a caller cannot skip the rules, then either starts the attack at once or
// asks for payment first.
GameResult declareAttack(const GameState& state, const GameAction& action) {
  const ActionValidation validation = validateDeclareAttackAction(state, action);
  if (!validation.isValid()) return rejectedValidation(state, validation);
  const GamePlayer& player = state.playerById(action.playerId);
  const bool attackerIsLeader = player.leader.card.instanceId == *action.cardInstanceId;
  const BoardCard attacker = attackerIsLeader ? player.leader : *characterById(player, *action.cardInstanceId);
  const std::int64_t requirement = attackTrashHandRequirement(state, attacker);
  // With a requirement, just the pending payment is added: the attacker stays active and no combat
  // exists until startDeclaredAttack runs. Without one, the attack starts within this same action.
  if (requirement < 1) return accept(state, processRuleState(startDeclaredAttack(state, action)));
  const PendingEffect tax = attackTaxPending(state, action, attacker, attackerIsLeader, requirement);
  return accept(state, processRuleState(withPendingAppended(state, tax)));
}

// Puts a declared attack onto the board: rests the attacker, opens the combat and queues both
// players' attack abilities. It does not repeat the full validation, but it does check again that
// the cards are there.
GameState startDeclaredAttack(const GameState& state, const GameAction& action) {
  const GamePlayer* player = findPlayer(state, action.playerId);
  if (!player) return state;
  const std::string attackerId = action.cardInstanceId.value_or("");
  const bool attackerIsLeader = player->leader.card.instanceId == attackerId;
  const std::optional<BoardCard> attacker =
      attackerIsLeader ? std::optional(player->leader) : characterById(*player, attackerId);
  // An attacker that is gone or already rested, or a target that is gone, makes the attack fizzle:
  // the state comes back unchanged, with no combat and no error.
  if (!attacker || attacker->rested) return state;
  const std::string defenderId = state.otherPlayerId(action.playerId);
  const GamePlayer& opponent = state.playerById(defenderId);
  const std::optional<BoardCard> target = action.targetIsLeader
                                              ? std::optional(opponent.leader)
                                              : characterById(opponent, action.targetInstanceId.value_or(""));
  if (!target) return state;

  // The attacker is rested and the combat created before anything is queued, so that the abilities
  // queued below are looked up against a state in which the battle already exists.
  GameState started = withRested(state, action.playerId, attackerId, attackerIsLeader);
  started = withCombat(started, CombatState{.attackerPlayerId = action.playerId,
                                            .defenderPlayerId = defenderId,
                                            .attackerInstanceId = attackerId,
                                            .attackerIsLeader = attackerIsLeader,
                                            .targetInstanceId = target->card.instanceId,
                                            .targetIsLeader = action.targetIsLeader,
                                            .step = CombatStep::attack});
  // Abilities set off by one attack happen at the same time, so each player's share of them is
  // tied together by a group id. The attacker's id is part of the label.
  const GroupIds groups =
      simultaneousGroupIdsForOwners(started, "attackDeclared-" + attackerId, {action.playerId, defenderId});
  const auto attackerGroup = groupFor(groups, action.playerId);
  const std::string zone = zoneFor(attackerIsLeader);
  // Queued for a Character attacker; a Leader that rests to attack sets off no such event here.
  if (!attackerIsLeader) started = queueCharacterBecameRested(started, action.playerId, attacker->card, zone, attackerGroup);

  EngineEvent event = sourceEvent(AbilityWindow::whenAttacking, action.playerId, attackerIsLeader, started,
                                  attacker->card);
  // Lets an ability tell an attack on a Leader from one on a Character. The value stays in the
  // event through the copies made below.
  event.eventAttackTargetType = cardTypeFor(action.targetIsLeader);
  started = queueAbilityForSource(started, action.playerId, attacker->card, zone, event, attackerGroup);
  // The same event is reused with another window, so the attacker's whenAttacking abilities are
  // queued ahead of its onAttackDeclared ones.
  event.window = AbilityWindow::onAttackDeclared;
  started = queueAbilityForSource(started, action.playerId, attacker->card, zone, event, attackerGroup);

  // The defender's event starts as a copy and keeps describing the attacking card, with the
  // attacking player as eventPlayerId. It goes through queueEngineEvent, which is given the
  // defender and no source card, unlike the calls for the attacker.
  EngineEvent opponentEvent = event;
  opponentEvent.window = AbilityWindow::onOpponentAttack;
  opponentEvent.eventSubject = AbilityEventSubject::any;
  started = queueEngineEvent(started, defenderId, opponentEvent, groups);
  opponentEvent.window = AbilityWindow::onAttackDeclared;
  opponentEvent.eventSubject = AbilityEventSubject::triggeredCard;
  started = queueEngineEvent(started, defenderId, opponentEvent, groups);

  // With nothing to resolve, the attack step is skipped and the defender may block at once.
  // Otherwise the step stays at attack until the attacker advances it.
  if (started.pendingEffects.empty()) started = withStep(started, CombatStep::block);
  return started;
}

// The order of the checks decides which reason the player is given. After a block the combat may
// have reached the counter step, and a second attempt is then refused as blockerUsed and not as
// the wrong step.
ActionValidation validateActivateBlockerAction(const GameState& state, const GameAction& action) {
  const std::string notBlockStep = "Blocker can only be activated during the Block Step.";
  if (!state.combat) return invalid(GameErrorCodes::notBlockStep, notBlockStep);
  const CombatState& combat = *state.combat;
  if (action.playerId != combat.defenderPlayerId) {
    return invalid(GameErrorCodes::notDefender, "Only the defending player can activate Blocker.");
  }
  if (combat.blockerUsed) return invalid(GameErrorCodes::blockerUsed, "Only one Blocker can be activated during a battle.");
  if (combat.blockersPrevented) {
    return invalid(GameErrorCodes::blockerPrevented, "Blocker cannot be activated during this battle.");
  }
  if (combat.step != CombatStep::block) return invalid(GameErrorCodes::notBlockStep, notBlockStep);
  if (!state.pendingEffects.empty()) {
    return invalid(GameErrorCodes::pendingEffect, "Resolve pending effects before activating Blocker.");
  }
  const std::optional<BoardCard> attacker = combatAttacker(state, combat);
  // Skipped when the attacker has left the field. Such a battle is ended by the presence checks
  // made when the combat is advanced.
  if (attacker && ContinuousEffects::hasKeyword(state, *attacker, CardKeyword::unblockable)) {
    return invalid(GameErrorCodes::unblockable);
  }
  const auto candidate = blockerCandidateByInstance(state.playerById(action.playerId), action.cardInstanceId.value_or(""));
  if (!candidate) return invalid(GameErrorCodes::badBlocker, "Blocker not found.");
  if (candidate->card.rested || !ContinuousEffects::hasKeyword(state, candidate->card, CardKeyword::blocker)) {
    return invalid(GameErrorCodes::badBlocker, "The chosen card is not an active Blocker.");
  }
  const std::string& blockerId = candidate->card.card.instanceId;
  // Blocking is paid for by resting the blocker, so a card that cannot be rested cannot block.
  if (cardCannotBeRested(state, blockerId)) {
    return invalid(GameErrorCodes::blockerPrevented, "This Blocker cannot be rested.");
  }
  if (blockerId == combat.targetInstanceId) {
    return invalid(GameErrorCodes::badBlocker, "The attacked card cannot block for itself.");
  }
  if (std::any_of(state.blockerActivationRestrictions.begin(), state.blockerActivationRestrictions.end(),
                  [&](const BlockerActivationRestriction& r) { return r.targetInstanceId == blockerId; })) {
    return invalid(GameErrorCodes::blockerPrevented, "This Blocker cannot be activated during this turn.");
  }
  // Applies to Characters alone: a Leader with the Blocker keyword is not stopped by the
  // attacker's own restriction. It needs the attacker on the field, hence the test before the
  // dereference.
  if (!candidate->isLeader && attacker &&
      ContinuousEffects::blockerPreventedByAttacker(state, *attacker, candidate->card)) {
    return invalid(GameErrorCodes::blockerPrevented, "This Blocker cannot be activated during this battle.");
  }
  return ActionValidation::valid();
}

// Rests the blocker and makes it the new target. The step remains at block; with blockerUsed set,
// noDecisionCombatStepDue becomes true as soon as nothing is pending.
GameResult activateBlocker(const GameState& state, const GameAction& action) {
  const ActionValidation validation = validateActivateBlockerAction(state, action);
  if (!validation.isValid()) return rejectedValidation(state, validation);
  const CombatState& combat = *state.combat;
  const BlockerCandidate candidate = *blockerCandidateByInstance(state.playerById(action.playerId), *action.cardInstanceId);
  const std::string& blockerId = candidate.card.card.instanceId;
  GameState blocked = withRested(state, action.playerId, blockerId, candidate.isLeader);
  // Counter bonuses are keyed by card, so one already given to the first target stays with that
  // card and does not pass to the blocker.
  blocked = withCombat(blocked, combat.copyWith({.targetInstanceId = blockerId,
                                                 .targetIsLeader = candidate.isLeader,
                                                 .blockerUsed = true}));
  const GroupIds groups = simultaneousGroupIdsForOwners(blocked, "block-" + blockerId, {action.playerId});
  EngineEvent event = sourceEvent(AbilityWindow::onBlock, action.playerId, candidate.isLeader, blocked,
                                  candidate.card.card);
  blocked = queueAbilityForSource(blocked, action.playerId, candidate.card.card, zoneFor(candidate.isLeader), event,
                                  groupFor(groups, action.playerId));
  // The blocker's own onBlock abilities are queued before the attacking player's reaction to the
  // block.
  blocked = queueWindow(blocked, combat.attackerPlayerId, AbilityWindow::onOpponentBlockerActivated,
                        {.eventPlayerId = action.playerId});
  return accept(state, processRuleState(std::move(blocked)));
}

// Accepts two kinds of counter: a Character card with a counter value above 0, trashed from hand
// for that value, or a card that passes the event rules for the counter window.
ActionValidation validateActivateCounterAction(const GameState& state, const GameAction& action) {
  if (!state.combat || state.combat->step != CombatStep::counter) {
    return invalid(GameErrorCodes::notCounterStep, "Counters can only be used during the Counter Step.");
  }
  if (action.playerId != state.combat->defenderPlayerId) {
    return invalid(GameErrorCodes::notDefender, "Only the defending player can counter.");
  }
  if (!state.pendingEffects.empty()) {
    return invalid(GameErrorCodes::pendingEffect, "Resolve pending effects before countering.");
  }
  const GamePlayer& player = state.playerById(action.playerId);
  const std::string cardId = action.cardInstanceId.value_or("");
  const auto card = std::find_if(player.hand.begin(), player.hand.end(),
                                 [&](const GameCard& c) { return c.instanceId == cardId; });
  if (card == player.hand.end()) return invalid(GameErrorCodes::cardNotInHand, "The counter card is not in hand.");
  // A Character whose counter value is 0 falls through to the event check below, which reports
  // failures with the notCounter code and message.
  if (cardDefinition(state, card->publicId).type == CardType::character &&
      ContinuousEffects::counter(state, action.playerId, *card) > 0) {
    return ActionValidation::valid();
  }
  const std::string notCounter = "This card cannot be used as a counter.";
  return validateEventFromHandAction(state, action, GameErrorCodes::notCounter, notCounter, GameErrorCodes::notCounter,
                                     notCounter, AbilityWindow::counter);
}

GameResult activateCounter(const GameState& state, const GameAction& action) {
  const ActionValidation validation = validateActivateCounterAction(state, action);
  if (!validation.isValid()) return rejectedValidation(state, validation);
  const GamePlayer& player = state.playerById(action.playerId);
  const auto card = *std::find_if(player.hand.begin(), player.hand.end(),
                                  [&](const GameCard& c) { return c.instanceId == *action.cardInstanceId; });
  // Repeats the validator's choice between the two kinds: a value of 0 sends the card down the
  // event route, and a positive one makes it a power bonus.
  const std::int64_t value = cardDefinition(state, card.publicId).type == CardType::character
                                 ? ContinuousEffects::counter(state, action.playerId, card)
                                 : 0;
  if (value <= 0) {
    const std::string notCounter = "This card cannot be used as a counter.";
    return activateEventMain(state, action, GameErrorCodes::notCounter, notCounter, GameErrorCodes::notCounter,
                             notCounter, AbilityWindow::counter);
  }
  const CombatState& combat = *state.combat;
  // The bonus goes to the current target, so after a block it strengthens the blocker. The
  // dereference holds because validation has already required a combat.
  const GameState powered = *modifyCombatPower(
      state, {.instanceId = combat.targetInstanceId, .isLeader = combat.targetIsLeader,
              .playerId = combat.defenderPlayerId},
      value);
  std::vector<GameCard> hand;
  for (const auto& held : player.hand) {
    if (held.instanceId != card.instanceId) hand.push_back(held);
  }
  // Built from the player as it was before the bonus. That loses nothing, because
  // modifyCombatPower changes the combat and leaves the players alone.
  const GamePlayer spent = player.copyWith({.hand = ImmutableList<GameCard>(std::move(hand)),
                                            .trash = player.trash.pushBack(card)});
  // The step stays at counter, so the defender can use further counters, each adding to the last,
  // until advancing the combat.
  return accept(state, powered.copyWith({.players = replacePlayer(powered.players, spent)}));
}

// Decides who may move the battle on: the defender in the block and counter steps, the attacker in
// the attack step, and either player in the trigger step.
ActionValidation validateAdvanceCombatAction(const GameState& state, const GameAction& action) {
  if (!state.combat) return invalid(GameErrorCodes::noCombat);
  const CombatState& combat = *state.combat;
  const bool defending = combat.step == CombatStep::block || combat.step == CombatStep::counter;
  if (defending && action.playerId != combat.defenderPlayerId) {
    return invalid(GameErrorCodes::notDefender, "Only the defending player can advance this combat step.");
  }
  // A player outside the match, or the defender in the attack step, must not move the
  // attacker's battle on.
  if (!hasPlayer(state, action.playerId)) return invalid(GameErrorCodes::unknownPlayer);
  if (combat.step == CombatStep::attack && action.playerId != combat.attackerPlayerId) {
    return invalid(GameErrorCodes::notYourTurn, "Only the attacking player can advance this combat step.");
  }
  // Without activate, advancing means skipping the counter step, which is allowed in the block
  // step while a Leader is the target. Either form has to wait until no effects are pending.
  if (action.activate || (combat.step == CombatStep::block && combat.targetIsLeader)) {
    if (!state.pendingEffects.empty()) {
      return invalid(GameErrorCodes::pendingEffect, "Resolve pending effects before advancing combat.");
    }
    return ActionValidation::valid();
  }
  return invalid(GameErrorCodes::notBlockStep,
                 "Passing Counter directly is only available while defending a Leader attack.");
}

// Moves the battle on by one step, or ends it when a fighting card has left the field.
GameResult advanceCombat(const GameState& state, const GameAction& action) {
  const ActionValidation validation = validateAdvanceCombatAction(state, action);
  if (!validation.isValid()) return rejectedValidation(state, validation);
  const CombatState& combat = *state.combat;
  GameState advanced = state;
  switch (combat.step) {
    case CombatStep::attack:
      advanced = combatCardsPresent(state, combat) ? withStep(state, CombatStep::block)
                                                   : finishCombat(state, kCombatCardLeftPlay);
      break;
    case CombatStep::block:
      if (!combatCardsPresent(state, combat)) {
        advanced = finishCombat(state, kCombatCardLeftPlay);
      } else {
        // With activate the defender goes on to the counter step; without it, damage is worked out
        // at once and no counter can be used.
        advanced = action.activate ? advancePastBlockStep(state, combat) : resolveCombatDamage(state);
      }
      break;
    case CombatStep::counter: advanced = resolveCombatDamage(state); break;
    case CombatStep::trigger: advanced = finishCombatAfterTrigger(state); break;
  }
  return accept(state, processRuleState(std::move(advanced)));
}

// Enters the counter step and, for an unblocked attack on the Leader, opens that Leader's
// onAttacked window. The event waits until here because a block could still have changed the
// target.
GameState advancePastBlockStep(const GameState& state, const CombatState& combat) {
  GameState next = withCombat(state, combat.copyWith({.step = CombatStep::counter}));
  if (combat.blockerUsed || !combat.targetIsLeader) return next;
  const GamePlayer& defender = next.playerById(combat.defenderPlayerId);
  if (defender.leader.card.instanceId != combat.targetInstanceId) return next;
  const GroupIds groups =
      simultaneousGroupIdsForOwners(next, "attacked-" + combat.targetInstanceId, {combat.defenderPlayerId});
  // The card described is the defending Leader, but eventPlayerId is the attacker, the player who
  // caused the event. The ability itself is queued for the defender.
  EngineEvent event = sourceEvent(AbilityWindow::onAttacked, combat.attackerPlayerId, true, next, defender.leader.card);
  return queueAbilityForSource(next, combat.defenderPlayerId, defender.leader.card, "leader", event,
                               groupFor(groups, combat.defenderPlayerId));
}

// Compares the powers and carries out the result: the attack fails, the Leader takes damage, or
// the target Character is K.O.d, protected or offered a replacement.
GameState resolveCombatDamage(const GameState& state) {
  const CombatState combat = *state.combat;
  if (!combatCardsPresent(state, combat)) return finishCombat(state, kCombatCardLeftPlay);
  GameState current = state;
  // Records that a Leader has fought a Character this turn, whether it wins or loses, and at most
  // once per Leader. This is done before the powers are read, so they are computed from a state
  // that already includes it.
  if (combat.attackerIsLeader && !combat.targetIsLeader &&
      !containsId(current.leaderBattledCharacterThisTurnInstanceIds, combat.attackerInstanceId)) {
    current = current.copyWith({.leaderBattledCharacterThisTurnInstanceIds =
                                    current.leaderBattledCharacterThisTurnInstanceIds.pushBack(combat.attackerInstanceId)});
  }
  const auto [attackerPower, targetPower] = combatBattlePowers(current, combat);
  // A tie goes to the attacker: 5000 against 5000 carries on to damage or K.O., while 5000 against
  // 6000 ends the battle here.
  if (attackerPower < targetPower) return finishCombat(current, "The attacking card loses the battle.");
  if (combat.targetIsLeader) {
    // Double attack deals 2 damage instead of 1. Banish is read at the same time and passed along
    // with the amount.
    const std::int64_t amount = attackerHasKeyword(current, combat, CardKeyword::doubleAttack) ? 2 : 1;
    return applyLeaderDamage(current, combat, amount, attackerHasKeyword(current, combat, CardKeyword::banish));
  }
  const BoardCard attacker = *combatAttacker(current, combat);
  const BoardCard target = *combatTarget(current, combat);
  // Protection is tested before a replacement is offered, so the defender is not asked to replace
  // a K.O. that would not happen.
  if (ContinuousEffects::cannotBeKnockedOutInBattle(current, target, &attacker, combat.attackerIsLeader)) {
    return finishCombat(current, "The target Character is protected from battle K.O.");
  }
  if (canOfferKoReplacement(current, combat.defenderPlayerId, target, {.combat = true})) {
    // Returns without calling finishCombat, because the outcome still depends on the defender's
    // choice.
    return queueCombatKoReplacementChoice(current, combat.defenderPlayerId, target);
  }
  return knockOutCombatTarget(current, combat, target);
}

// Trashes the beaten Character as a battle K.O., queues the attacker's reaction and ends the
// combat.
GameState knockOutCombatTarget(const GameState& state, const CombatState& combat, const BoardCard& target) {
  const std::optional<BoardCard> attacker = combatAttacker(state, combat);
  auto moved = applyCardZoneMove(state, target.card, CardZoneMoveDestination::trash, combat.defenderPlayerId,
                                 CardZoneMoveSource::fieldCharacter,
                                 {.knockout = true, .koCause = AbilityEventCause::battle});
  // If the card cannot be moved, the battle still ends, from the state before the attempt and with
  // the error text as its log line. No K.O. event is queued.
  if (moved.error) return finishCombat(state, *moved.error);
  GameState knocked = std::move(moved.state);
  // The onBattleKnockOut window opens for Character attackers; a Leader that wins ends the battle
  // without it.
  if (!combat.attackerIsLeader && attacker) {
    const std::string label = "battleKo-" + combat.attackerInstanceId + "-" + target.card.instanceId;
    const GroupIds groups = simultaneousGroupIdsForOwners(knocked, label, {combat.attackerPlayerId});
    knocked = queueBattleKnockOut(knocked, combat.defenderPlayerId, combat.attackerPlayerId,
                                  groups.find(combat.attackerPlayerId) ? *groups.find(combat.attackerPlayerId) : "",
                                  *attacker);
  }
  // The target has now left the field, so the end-of-battle steps that need both Characters
  // present do nothing. The abilities queued above stay pending after the combat is cleared.
  return finishCombat(knocked, "The target Character is K.O.d.");
}

// Queues the winning attacker's abilities for a battle K.O. The event names the defender as the
// player it happened to, while the abilities belong to the attacker. The zone is fixed to
// "character", so it must not be given a Leader. An empty groupId means no group.
GameState queueBattleKnockOut(const GameState& state, const std::string& defenderPlayerId,
                              const std::string& attackerPlayerId, const std::string& groupId,
                              const BoardCard& attacker) {
  const EngineEvent event{.window = AbilityWindow::onBattleKnockOut,
                          .eventPlayerId = defenderPlayerId,
                          .eventCardType = AbilityEventCardType::character,
                          .eventCause = AbilityEventCause::battle,
                          .eventSubject = AbilityEventSubject::triggeredCard};
  return queueAbilityForSource(state, attackerPlayerId, attacker.card, "character", event,
                               groupId.empty() ? std::nullopt : std::optional(groupId));
}

// Continues a Leader attack once the effects of a trigger are resolved: it deals the damage still
// owed, or ends the battle. While effects are pending it changes nothing, so it can be called
// again later.
GameState finishCombatAfterTrigger(const GameState& state) {
  if (!state.pendingEffects.empty() || !state.combat) return state;
  const CombatState& combat = *state.combat;
  if (combat.remainingLifeDamage < 1) {
    const GameState flushed = flushDeferredDamageEvents(state);
    // Opening the held-back events may queue new effects. The combat then stays open, and a later
    // call ends it once they are resolved.
    if (!flushed.pendingEffects.empty()) return flushed;
    return finishCombat(flushed, "Trigger Step ends.");
  }
  // Damage is still owed but no life is left to take it. With remainingLifeDamage at 1 and an
  // empty life area, that 1 is dropped and the battle ends.
  if (state.playerById(combat.defenderPlayerId).life.empty()) {
    // The held-back damage events still belong to this battle: open them before it ends.
    const GameState flushed = flushDeferredDamageEvents(state);
    return finishCombat(flushed, "Leader damage resolved.");
  }
  // The banish flag was stored with the remaining damage, so the rest of the attack is dealt as it
  // began even if the attacker has since changed or left.
  return applyLeaderDamage(state, combat, combat.remainingLifeDamage, combat.remainingLifeDamageBanish);
}

// Closes the battle, and the order matters: effects are scheduled while both cards are present,
// then the moves are made, then abilities are queued for the pair if it survived, and last the
// battle-long modifiers go. Clearing earlier would hide those modifiers from the steps before it.
// Without a combat the state is returned unchanged, so a second call adds no log lines.
GameState finishCombat(const GameState& state, const std::string& line) {
  if (!state.combat) return state;
  const CombatState combat = *state.combat;
  GameState finished = scheduleEndOfBattleEffects(state, combat);
  finished = resolveEndOfBattleEffects(std::move(finished));
  finished = queueEndOfBattleAbilities(finished, combat);
  finished = clearBattleModifiers(finished);
  // The list of scheduled cards is emptied so that its ids cannot carry over into the next battle.
  // The log gets the reason first and then the closing line.
  return finished.copyWith({.phase = GamePhase::main,
                            .bottomDeckAtEndOfBattleInstanceIds = ImmutableList<std::string>{},
                            .eventLog = appendLog(appendLog(finished.eventLog, line), "Combat ends."),
                            .clearCombat = true});
}

// A battle allows one Blocker, so after a block the defender has nothing left to decide in this
// step. Effects set off by the block must be resolved first.
bool noDecisionCombatStepDue(const GameState& state) {
  return state.combat && state.combat->step == CombatStep::block && state.combat->blockerUsed &&
         state.pendingEffects.empty();
}

// Moves to the counter step without asking for an action. It can bypass advancePastBlockStep
// because, after a block, that function does no more than change the step.
GameState stabilizeNoDecisionCombat(GameState state) {
  if (noDecisionCombatStepDue(state)) return withStep(state, CombatStep::counter);
  return state;
}

}  // namespace zelk::engine::detail
