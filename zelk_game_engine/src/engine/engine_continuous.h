#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "cards/ability_definition.h"
#include "cards/card_definition.h"
#include "cards/card_type.h"
#include "cards/effect_definition.h"
#include "cards/effect_filter.h"
#include "engine/static_ability_guard.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_player.h"
#include "models/game_state.h"

// What is true of a card right now because of its printed values, the lasting modifiers
// on its board card and the static abilities on the board: power, cost, Counter,
// keywords and negation. Nothing is cached: every query reads the state it is given.

namespace zelk::engine::detail {

// A Stage passed through code written for board cards: its card, rested and
// skip-next-refresh flags, and nothing else.
[[nodiscard]] BoardCard stageAsBoardCard(const StageCard& stage);

// The action a static effect's filter is tested with: no player, no selections.
[[nodiscard]] const GameAction& emptyAction();

// Calls `visit(ability, guard)` for every static ability of the definition that is not
// already being evaluated further up the chain, with the guard that names it.
template <typename Visit>
void forEachStaticAbility(const CardDefinition& definition, const std::string& sourceInstanceId,
                          const StaticAbilityGuard& guard, Visit&& visit) {
  for (std::size_t index = 0; index < definition.abilities.size(); ++index) {
    const AbilityDefinition& ability = definition.abilities[index];
    if (ability.window != AbilityWindow::staticAbility || guard.isEvaluating(sourceInstanceId, index)) continue;
    const StaticAbilityGuard inner(guard, sourceInstanceId, index);
    visit(ability, inner);
  }
}

// The card's effects are negated: this turn, by a negation record, or statically.
[[nodiscard]] bool cardEffectsAreNegated(const GameState& state, const std::string& instanceId,
                                         const StaticAbilityGuard& guard = {});
// A static effect on the card's own side negates the Leader or Character; a Stage and a
// card off the board never are.
[[nodiscard]] bool staticNegatesCardEffects(const GameState& state, const std::string& instanceId,
                                            const StaticAbilityGuard& guard = {});

// A static ability of a source counts while the source's effects are not negated and
// its conditions hold for the source on its player's board.
[[nodiscard]] bool staticAbilityCounts(const GameState& state, const std::string& sourcePlayerId,
                                       const BoardCard& source, const AbilityDefinition& ability,
                                       const StaticAbilityGuard& guard = {});

struct ContinuousEffects {
  ContinuousEffects() = delete;

  // DON!! bonus on the owner's turn, base power (turn override, static override, base)
  // and every modifier; no floor.
  [[nodiscard]] static std::int64_t boardPower(const GameState& state, const std::string& ownerPlayerId,
                                               const BoardCard& card, bool isLeader, std::int64_t extraPower = 0,
                                               const StaticAbilityGuard& guard = {});
  // The static power modifiers of both players that reach the card.
  [[nodiscard]] static std::int64_t permanentPower(const GameState& state, const std::string& ownerPlayerId,
                                                   const BoardCard& card, bool isLeader,
                                                   const StaticAbilityGuard& guard = {});
  // The first static base-power override of the owner's own sources that reaches the card.
  [[nodiscard]] static std::optional<std::int64_t> basePowerOverride(const GameState& state,
                                                                     const std::string& ownerPlayerId,
                                                                     const BoardCard& card, bool isLeader,
                                                                     const StaticAbilityGuard& guard = {});
  // A static amount scaled by its selection key, for the source's player.
  [[nodiscard]] static std::int64_t continuousPowerAmount(const GameState& state, const std::string& sourcePlayerId,
                                                          const EffectDefinition& effect);
  [[nodiscard]] static bool isPowerModifier(const EffectDefinition& effect);
  [[nodiscard]] static bool isContinuousSourcePowerMarker(const EffectDefinition& effect);

  // Never below 0.
  [[nodiscard]] static std::int64_t effectiveBoardCost(const GameState& state, const BoardCard& card,
                                                       const StaticAbilityGuard& guard = {});
  // The cost of playing the card; a printed cost of 0 always costs 0. Never below 0.
  [[nodiscard]] static std::int64_t effectiveCardCost(const GameState& state, const std::string& playerId,
                                                      const GameCard& card, const StaticAbilityGuard& guard = {});
  [[nodiscard]] static bool modifierIsNextPlayCostReduction(const EffectDefinition& effect);
  // A card's reduction of its own cost while in the hand, named by one name and nothing else.
  [[nodiscard]] static bool isSelfHandCostReduction(const CardDefinition& sourceDefinition,
                                                    const EffectDefinition& effect);

  // The Counter value of a card for the player; no floor.
  [[nodiscard]] static std::int64_t counter(const GameState& state, const std::string& playerId,
                                            const GameCard& card, const StaticAbilityGuard& guard = {});

  // Printed, temporary, own static and friendly Leader or Character grants; never the
  // opponent's cards or the Stage.
  [[nodiscard]] static bool hasKeyword(const GameState& state, const BoardCard& card, CardKeyword keyword,
                                       const StaticAbilityGuard& guard = {});
  [[nodiscard]] static bool isKeywordModifier(const EffectDefinition& effect, CardKeyword keyword);

  // The player's Leader, Characters in board order and Stage as a board card.
  [[nodiscard]] static std::vector<BoardCard> staticSources(const GamePlayer& player);

  // Calls `visit` with the player's Leader and then each Character in board order.
  template <typename Visit>
  static void forEachLeaderAndCharacter(const GamePlayer& player, Visit&& visit) {
    visit(player.leader);
    for (const auto& character : player.characters) visit(character);
  }

  // Calls `visit` with the player's Leader, each Character and the Stage as a board card.
  template <typename Visit>
  static void forEachStaticSource(const GamePlayer& player, Visit&& visit) {
    forEachLeaderAndCharacter(player, visit);
    if (player.stage) visit(stageAsBoardCard(*player.stage));
  }

  // An own static rule: a static ability of the card's own definition whose conditions
  // hold for it (false while its effects are negated) with an effect `accept` takes.
  [[nodiscard]] static bool ownStaticRule(const GameState& state, const BoardCard& card,
                                          const std::function<bool(const EffectDefinition&)>& accept,
                                          const StaticAbilityGuard& guard = {});

  // The static parts of the attack, block, rest, K.O. and removal questions (defined with
  // the protections).
  [[nodiscard]] static bool cannotAttack(const GameState& state, const BoardCard& card);
  [[nodiscard]] static bool staticAllCharactersAttackRestrictionApplies(const GameState& state,
                                                                        const BoardCard& card);
  [[nodiscard]] static bool cannotAttackLeaderThisTurn(const GameState& state, const BoardCard& card);
  [[nodiscard]] static bool mustAttackAnotherCharacter(const GameState& state, const BoardCard& attacker,
                                                       const BoardCard& target);
  [[nodiscard]] static bool canAttackActiveCharacters(const GameState& state, const BoardCard& card);
  [[nodiscard]] static bool blockerPreventedByAttacker(const GameState& state, const BoardCard& attacker,
                                                       const BoardCard& blocker);
  [[nodiscard]] static bool cannotBeRestedByOpponentEffects(const GameState& state, const BoardCard& card);
  [[nodiscard]] static bool cannotBeRestedByOpponentLeaderOrCharacterEffects(const GameState& state,
                                                                             const BoardCard& card);
  [[nodiscard]] static bool cannotBeKnockedOutInBattle(const GameState& state, const BoardCard& card,
                                                       const BoardCard* attacker, bool attackerIsLeader);
  [[nodiscard]] static bool protectedFromBattleKoByAttacker(const GameState& state, const BoardCard& card,
                                                            const BoardCard* attacker, bool attackerIsLeader);
  [[nodiscard]] static bool protectedFromBattleKo(const GameState& state, const BoardCard& card);
  [[nodiscard]] static bool battleKoAttackerMatchesFilter(const GameState& state, const BoardCard& attacker,
                                                          bool attackerIsLeader, const EffectFilter& filter);
  [[nodiscard]] static bool protectedBySablewickClanBattleKo(const GameState& state, const BoardCard& card);
  [[nodiscard]] static bool protectedFromEffectKo(const GameState& state, const BoardCard& card);
  [[nodiscard]] static bool protectedByMervallo(const GameState& state, const BoardCard& card);
  // A static source of the card's owner protects it from the action and cause through an
  // effect on all own Characters whose filter takes the card.
  [[nodiscard]] static bool ownStaticSourceProtectsCard(const GameState& state, const BoardCard& card,
                                                        EffectRestrictionAction action,
                                                        EffectRestrictionCause cause);
  [[nodiscard]] static bool protectedFromOpponentEffectKo(const GameState& state, const BoardCard& card);
  [[nodiscard]] static bool cannotBeRemovedByOpponentEffects(const GameState& state, const BoardCard& card);
  [[nodiscard]] static bool opponentCharactersCannotBeRemovedByOwnEffects(const GameState& state,
                                                                          const std::string& actingPlayerId,
                                                                          const BoardCard& card);
};

}  // namespace zelk::engine::detail
