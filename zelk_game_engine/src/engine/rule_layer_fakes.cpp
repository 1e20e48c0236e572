/*
 * Answers questions about a game state by scanning its players and its recorded negations and
 * locks, without changing the state. The lookups walk the players in order and return copies of
 * the first match, or an empty optional when the id is absent. Questions about conditions,
 * protections and rested play get a fixed answer whatever the state holds, while the negation and
 * lock queries depend on lists that other code must have filled beforehand.
 */
#include <algorithm>

#include "engine/rule_layer_forward.h"

// Plain answers of the rule layer for the main road's own tests: no static abilities,
// no protections; negations and locks only as the state's records list them.

namespace zelk::engine::detail {
namespace {

// Exact, case-sensitive match by linear scan; an empty list gives false.
bool listed(const ImmutableList<std::string>& ids, std::string_view id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Searches the board before the hidden and discard zones, finishing one player before starting the
// next. DON ids in the cost area or attached to cards are not searched, so they yield nullopt.
std::optional<GameCard> findCardByInstanceId(const GameState& state, std::string_view instanceId) {
  for (const auto& player : state.players) {
    if (player.leader.card.instanceId == instanceId) return player.leader.card;
    for (const auto& character : player.characters) {
      if (character.card.instanceId == instanceId) return character.card;
    }
    if (player.stage && player.stage->card.instanceId == instanceId) return player.stage->card;
    for (const auto* zone : {&player.hand, &player.trash, &player.deck}) {
      for (const auto& card : *zone) {
        if (card.instanceId == instanceId) return card;
      }
    }
    // Life entries wrap their card together with other state, so they can't share the loop over
    // the plain card zones above.
    for (const auto& life : player.life) {
      if (life.card.instanceId == instanceId) return life.card;
    }
  }
  return std::nullopt;
}

// Covers only leader, Characters and stage; a card in hand, deck, trash or Life gives nullopt even
// though findCardByInstanceId finds it.
std::optional<BoardLocation> locateBoardCard(const GameState& state, std::string_view instanceId) {
  for (const auto& player : state.players) {
    const std::string id(instanceId);
    if (player.leader.card.instanceId == instanceId) return BoardLocation{true, false, player.playerId, id};
    for (const auto& character : player.characters) {
      if (character.card.instanceId == instanceId) return BoardLocation{false, false, player.playerId, id};
    }
    if (player.stage && player.stage->card.instanceId == instanceId) {
      return BoardLocation{false, true, player.playerId, id};
    }
  }
  return std::nullopt;
}

// A stage id gives nullopt here, although locateBoardCard does locate it, so a successful location
// does not guarantee a card from this lookup.
std::optional<BoardCard> findBoardCardByInstanceId(const GameState& state, std::string_view instanceId) {
  for (const auto& player : state.players) {
    if (player.leader.card.instanceId == instanceId) return player.leader;
    for (const auto& character : player.characters) {
      if (character.card.instanceId == instanceId) return character;
    }
  }
  return std::nullopt;
}

// Edits a copy, so the list passed in stays as it was and seat order is kept. An unknown playerId
// adds nothing: the result then equals the input.
ImmutableList<GamePlayer> replacePlayer(const ImmutableList<GamePlayer>& players, const GamePlayer& player) {
  std::vector<GamePlayer> next = players.vector();
  for (auto& entry : next) {
    if (entry.playerId == player.playerId) entry = player;
  }
  return ImmutableList<GamePlayer>(std::move(next));
}

bool hasNoBaseEffect(const CardDefinition& definition) { return definition.abilities.empty(); }

// Only an empty filter matches. One with any criterion rejects every card, because neither the
// card nor the state is examined.
bool boardMatchesFilter(const GameState&, const BoardCard&, const EffectFilter& filter, const GameAction&,
                        const std::optional<std::string>&, const std::optional<std::string>&) {
  return filter.isEmpty();
}

// Ownership is relative to the reference player. With reference p1 and owner p2, opponentCharacter
// gives true for a Character and false for a leader, while ownCharacter gives false for both.
std::optional<bool> effectTargetAllows(EffectTarget target, const std::string& referencePlayerId,
                                       const std::string& ownerPlayerId, bool isLeader, bool) {
  const bool own = referencePlayerId == ownerPlayerId;
  switch (target) {
    case EffectTarget::ownCharacter:
    case EffectTarget::allOwnCharacters: return own && !isLeader;
    case EffectTarget::opponentCharacter:
    case EffectTarget::allOpponentCharacters: return !own && !isLeader;
    case EffectTarget::anyCharacter:
    case EffectTarget::allCharacters: return !isLeader;
    // Targets outside the Character group are left undecided, which differs from a refusal.
    default: return std::nullopt;
  }
}

bool conditionsMetForSource(const GameState&, const std::string&, const BoardCard*,
                            const ImmutableList<AbilityCondition>&) {
  return true;
}

// Counts cost-area DON plus those attached to the leader and Characters: 4 in the area, 2 on the
// leader and 1 on a Character give 7.
std::int64_t donOnFieldCount(const GamePlayer& player) {
  auto count = static_cast<std::int64_t>(player.costArea.size() + player.leader.attachedDonIds.size());
  for (const auto& character : player.characters) count += static_cast<std::int64_t>(character.attachedDonIds.size());
  return count;
}

// Either record is enough: the this-turn id list or a negation entry aimed at this instance.
bool cardEffectsAreNegated(const GameState& state, const std::string& instanceId) {
  if (listed(state.negatedEffectThisTurnInstanceIds, instanceId)) return true;
  return std::any_of(state.cardEffectNegations.begin(), state.cardEffectNegations.end(),
                     [&](const CardEffectNegation& negation) { return negation.targetInstanceId == instanceId; });
}

// A marker is a noOp effect whose selectionKey carries the name; the same key on any other effect
// type doesn't count.
bool effectHasMarker(const EffectDefinition& effect, std::string_view name) {
  return effect.type == EffectType::noOp && effect.selectionKey == name;
}

std::optional<std::string> boardProtectionBlockMessage(const GameState&, const std::string&, BoardProtectionAction,
                                                       const BoardCard&) {
  return std::nullopt;
}

bool ownCharacterCardsArePlayedRested(const GameState&, const std::string&) { return false; }

bool onPlayEffectsNegatedForOwner(const GameState& state, const std::string& playerId) {
  return std::any_of(state.onPlayEffectNegations.begin(), state.onPlayEffectNegations.end(),
                     [&](const OnPlayEffectNegation& negation) { return negation.playerId == playerId; });
}

// The lock applies only when a player's own effect moves their own Life card. An opponent's effect
// passes even if the Life owner is listed.
bool lifeToHandByOwnEffectLocked(const GameState& state, const std::string& lifeOwnerId,
                                 const std::string& effectOwnerId) {
  return lifeOwnerId == effectOwnerId && listed(state.lifeToHandEffectLockedPlayerIds, lifeOwnerId);
}

}  // namespace zelk::engine::detail
