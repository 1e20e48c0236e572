/*
 * Resolves the effects that move, reveal, look at or reorder cards between Life, deck, hand, trash
 * and field, and shuffles decks. A resolver receives the state, the pending effect and often the
 * player's action, and returns an EffectExecution with a new state plus an error or a pending
 * effect to carry on with; the state passed in is not modified. Effects needing several answers
 * call the same function again: one pass records the choice in storedSelectedTargets, a later pass
 * finds it there and finishes. Index 0 is the top of both Life and deck throughout. The queries at
 * the end hold rules the resolvers share, such as whose top Life may be chosen.
 */
#include "engine/engine_effect_life_deck.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <variant>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

constexpr std::int64_t seedModulus = 2147483648;  // 2^31

// Keeps the low 31 bits of a positive seed, so 2147483653 becomes 5. Zero and negative seeds
// become 1.
std::int64_t lowBitsSeed(std::int64_t seed) { return seed > 0 ? (seed & (seedModulus - 1)) : 1; }

// Only the low 31 bits of every operand matter, so the arithmetic may wrap.
std::int64_t step(std::int64_t h, std::int64_t offset) {
  // A linear congruential step. Because 2^31 divides 2^64, unsigned wrap-around does not disturb
  // the remainder. For h = 1 and offset = 1 the sum is 2 * 1103515245 + 12345 = 2207042835, which
  // leaves 59559187.
  const auto value = static_cast<std::int64_t>(
      ((static_cast<unsigned long long>(h + offset) * 1103515245ULL) + 12345ULL) %
      static_cast<unsigned long long>(seedModulus));
  // Zero is replaced by 1, so results lie between 1 and 2^31 - 1 and a stored seed is never 0.
  return value == 0 ? 1 : value;
}

// Bookkeeping keys that live in storedSelectedTargets beside the effects' own selection keys. An
// effect whose selectionKey equalled one of them would overwrite this data.
const std::string lifeOwnerKey = "__lifeOwner";
const std::string lifeFaceUpKey = "__lifeFaceUp";
// Serves twice: as the key of the stored destination, and as the middle part of the target ids
// that playOrAddLifeDestinationIdFromTarget takes apart.
const std::string playOrLifeDestinationKey = "__playOrLifeDestination";

// Treats a key with an empty value like a missing key. The resolvers rely on this to read an empty
// answer as "nothing chosen", which differs from a plain contains() check.
std::optional<std::string> effectLifeDeckNonEmptyValue(const OrderedMap<std::string, std::string>& map, const std::string& key) {
  const std::string* value = map.find(key);
  if (!value || value->empty()) return std::nullopt;
  return *value;
}

// Accepts the text only if all of it is one integer that fits 64 bits. "12" gives 12, while "12a",
// " 3", "+3", an empty text and an overflowing number give nullopt.
std::optional<std::int64_t> effectLifeDeckStrictInteger(const std::string& text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Turns an amount of zero or less into 1, so an effect that leaves its amount unset still acts on
// one card.
std::int64_t atLeastOne(std::int64_t amount) { return std::max<std::int64_t>(amount, 1); }

// Ends a step without a pending effect or an error. The state given is often already changed by
// the caller; "unchanged" holds only for what this helper does to it.
EffectExecution effectLifeDeckUnchanged(const GameState& state) { return EffectExecution{.state = state}; }
// Reports a refusal together with the state to return. Passing the original state drops the work
// done so far, passing a running copy keeps it, so the choice of argument matters at each call.
EffectExecution effectLifeDeckRefused(const GameState& state, std::string message) {
  return EffectExecution{.state = state, .error = std::move(message)};
}
// Returns the pending effect along with the state. It is used both when a further answer is needed
// and when a finished step has to hand on stored flags or counts.
EffectExecution waiting(const GameState& state, PendingEffect pending) {
  return EffectExecution{.state = state, .pendingEffect = std::move(pending)};
}

// Any target other than opponentLife resolves to the effect's controller, including targets that
// do not name Life at all.
std::string lifeOwnerFor(const GameState& state, const PendingEffect& pending, const EffectDefinition& effect) {
  return effect.target == EffectTarget::opponentLife ? state.otherPlayerId(pending.ownerPlayerId)
                                                     : pending.ownerPlayerId;
}

GameState effectLifeDeckWithPlayer(const GameState& state, GamePlayer player) {
  return state.copyWith({.players = replacePlayer(state.players, std::move(player))});
}

// Replaces the whole Life list of one player. The caller must pass the full list, since cards left
// out of the vector disappear from the state.
GameState withLife(const GameState& state, const GamePlayer& player, std::vector<LifeCard> life) {
  return effectLifeDeckWithPlayer(state, player.copyWith({.life = ImmutableList<LifeCard>(std::move(life))}));
}

// Finds a Life card by instance id, where index 0 is the top card. Nullopt means the card is no
// longer in this player's Life, which callers must check before indexing.
std::optional<std::size_t> lifeIndexOf(const GamePlayer& player, const std::string& instanceId) {
  for (std::size_t i = 0; i < player.life.size(); ++i) {
    if (player.life[i].card.instanceId == instanceId) return i;
  }
  return std::nullopt;
}

// Returns a copy of the card, so the result stays valid after the searched container is gone.
template <typename Cards>
std::optional<GameCard> cardIn(const Cards& cards, const std::string& instanceId) {
  for (const auto& card : cards) {
    if (card.instanceId == instanceId) return card;
  }
  return std::nullopt;
}

// Adds entries on top of what is already stored; an existing key gets the new value. The pending
// effect passed in stays as it was, so the result has to be used.
PendingEffect withStored(const PendingEffect& pending, std::initializer_list<std::pair<std::string, std::string>> entries) {
  auto stored = pending.storedSelectedTargets;
  for (const auto& [key, value] : entries) stored = stored.set(key, value);
  return pending.copyWith({.storedSelectedTargets = stored});
}

// Takes the shown cards off the pending effect but leaves the stored keys alone. A later pass can
// therefore still tell that the reveal has happened.
PendingEffect withoutRevealed(const PendingEffect& pending) {
  return pending.copyWith({.revealedCards = ImmutableList<GameCard>{}});
}

// Looks at the type of the effect's source card, not of the card being played. The result feeds
// the playedUsingCharacterEffect option of field plays.
bool sourceIsCharacter(const GameState& state, const PendingEffect& pending) {
  return cardDefinition(state, pending.sourceCard.publicId).type == CardType::character;
}

GameState appendEventLog(const GameState& state, std::string line) {
  return state.copyWith({.eventLog = appendLog(state.eventLog, std::move(line))});
}

std::string revealLine(const GameState& state, const GamePlayer& player, const GameCard& card) {
  return player.displayName + " revealed " + cardDisplayName(state, card) + " from deck.";
}

// Appends a motion hint for the new Life order when one can be built; otherwise the state comes
// back as it was. It records the order for display and does not itself reorder anything.
GameState withLifeLookHint(const GameState& state, const PendingEffect& pending, const std::vector<std::string>& order,
                           const std::string& ownerId) {
  const auto hint = lifeLookReturnMotionHintForOrder(state, pending, order, ownerId);
  if (!hint) return state;
  return state.copyWith({.lifeLookReturnMotionHints = state.lifeLookReturnMotionHints.pushBack(*hint)});
}

// Describes a power change aimed at the effect's own source card. The filter is deliberately
// empty: where an effect has a filter, it describes the revealed card, and applying it to the
// source would test the wrong card. The duration comes from the effect, the amount from the
// caller, and the four messages are the texts for a target that cannot be used.
BoardEffectDescriptor sourcePowerDescriptor(const EffectDefinition& effect, std::int64_t amount, std::string prompt,
                                            std::string notOnField, std::string illegal, std::string mismatch) {
  return BoardEffectDescriptor{.action = BoardEffectAction::modifyPower,
                               .target = EffectTarget::source,
                               .selectionKey = effect.selectionKey,
                               .filter = EffectFilter{},
                               .selectionMode = EffectSelectionMode::exact,
                               .promptMessage = std::move(prompt),
                               .notOnFieldMessage = std::move(notOnField),
                               .illegalTargetMessage = std::move(illegal),
                               .mismatchMessage = std::move(mismatch),
                               .amount = amount,
                               .duration = effect.powerDuration,
                               .requiresCharacter = false,
                               .selectionAmount = 1,
                               .reusePreviousSelection = false,
                               .attackTaxHandCount = 0};
}

CardZoneMoveResult moveOne(const GameState& state, const GameCard& card, CardZoneMoveDestination destination,
                           const std::string& playerId, CardZoneMoveSource source, CardZoneMoveOptions options) {
  return applyCardZoneMove(state, card, destination, playerId, source, options);
}

// Reveals the top card of a deck and sets the match flag; the card stays on top.
EffectExecution revealTopDeckWithFlag(const GameState& state, const PendingEffect& pending,
                                      const EffectDefinition& effect, const std::string& deckOwnerId,
                                      const std::function<bool(const GameCard&)>& matches) {
  // With no player or an empty deck there is no card to show, so the flag is set to missed and no
  // acknowledgement is requested. Later steps that read the flag then still find an answer.
  const GamePlayer* player = findPlayer(state, deckOwnerId);
  if (!player || player->deck.empty()) return waiting(state, pendingWithCostMatchFlag(pending, effect, false));
  const GameCard top = player->deck.front();
  // The flag is stored first and the acknowledgement is built on top of it, so the returned
  // pending effect carries both.
  const PendingEffect flagged = pendingWithCostMatchFlag(pending, effect, matches(top));
  return waiting(appendEventLog(state, revealLine(state, *player, top)), pendingWithInstantRevealAck(flagged, {top}));
}

}  // namespace

// ---- The shuffle ----------------------------------------------------------------------

ImmutableList<GameCard> shuffle(const ImmutableList<GameCard>& cards, std::int64_t seed) {
  // Lists of zero or one card return at once. This also guards the loop below, where size() - 1 on
  // an empty list would wrap to a huge index.
  if (cards.size() < 2) return cards;
  std::vector<GameCard> shuffled = cards.vector();
  std::int64_t h = lowBitsSeed(seed);
  // A Fisher-Yates shuffle from the back: position i swaps with a position from 0 to i. With seed
  // 1 and cards A, B, C, step(1, 2) is 1163074432, whose remainder by 3 is 1, giving A, C, B. The
  // next value is even, so positions 1 and 0 swap and the result is C, A, B. The same seed and
  // input give the same order, so changing any number here changes every seeded shuffle.
  for (std::size_t i = shuffled.size() - 1; i >= 1; --i) {
    h = step(h, static_cast<std::int64_t>(i));
    std::swap(shuffled[i], shuffled[static_cast<std::size_t>(h % static_cast<std::int64_t>(i + 1))]);
  }
  return ImmutableList<GameCard>(std::move(shuffled));
}

// Gives other code the same step the shuffle uses. The offset separates seeds that are derived
// from one starting value for different purposes.
std::int64_t nextSeed(std::int64_t seed, std::int64_t offset) { return step(seed, offset); }

// Shuffles one player's deck and moves the state's seed on. An unknown player leaves both the deck
// and the seed untouched.
GameState shuffleDeckForPlayer(const GameState& state, const std::string& playerId) {
  const GamePlayer* player = findPlayer(state, playerId);
  if (!player) return state;
  const auto size = static_cast<std::int64_t>(player->deck.size());
  // The seed for this shuffle depends on the stored seed and the deck size; a 40-card deck uses
  // offset 57.
  const std::int64_t seed = nextSeed(state.seedState, size + 17);
  const GamePlayer shuffled = player->copyWith({.deck = shuffle(player->deck, seed)});
  // The new seed must be saved together with the new deck. Were the old one kept, a second shuffle
  // of a deck of the same size would reuse the same swaps. For 40 cards the offset here is 41.
  return state.copyWith({.players = replacePlayer(state.players, shuffled), .seedState = nextSeed(seed, size + 1)});
}

// ---- Life to hand, top of deck to trash or Life, Life to trash --------------------------

EffectExecution addLifeToHandEffect(const GameState& state, const PendingEffect& pending,
                                    const EffectDefinition& effect, const GameAction& action) {
  // There are two ways through. Effects fixed to the top card take as many cards as the resolved
  // amount without asking; otherwise the player names one Life card, which is checked and moved.
  const std::string controller = pending.ownerPlayerId;
  const std::string ownerId = lifeOwnerFor(state, pending, effect);
  const GamePlayer* owner = findPlayer(state, ownerId);
  if (!owner) return effectLifeDeckUnchanged(state);
  const CardZoneMoveOptions options{.effectOwnerPlayerId = controller, .lifeToHandByEffect = true};
  // Uses contains(), so an answer that is present but empty still counts as answered. Such an
  // answer goes to the choice path below and is handled there as no card chosen.
  const bool answered = action.selectedTargets.contains(effect.selectionKey) || action.selectedTargets.contains("lifeCard");
  // An optional effect without a cost must first be accepted. Until then the automatic branch is
  // closed, so no card moves merely because the effect came up.
  const bool activationAllows = !pendingUsesOptionalNoCostActivationChoice(state, pending) ||
                                pendingAcceptedOptionalNoCostActivation(pending);
  // An "up to" effect on the opponent's top Life card needs a decision by the player, although
  // there is just one card it could take. It is kept out of the automatic branch for that reason.
  const bool opponentTopUpTo = addLifeToHandNeedsTopLifeChoice(effect);
  // Targets that are neither ownLife nor opponentLife also count as fixed to the top, and
  // lifeOwnerFor then takes the cards from the controller's Life.
  const bool fixedTop = effect.lifeSelection == LifeSelection::top ||
                        (effect.target != EffectTarget::ownLife && effect.target != EffectTarget::opponentLife);
  if (!answered && activationAllows && !opponentTopUpTo && fixedTop) {
    GameState current = state;
    std::int64_t moved = 0;
    // The count can come from an earlier trash step instead of the effect's amount. It may be 0,
    // in which case the loop does not run and nothing moves.
    const std::int64_t count = resolvedTrashTopDeckCardsAmount(pending, effect);
    for (std::int64_t i = 0; i < count; ++i) {
      // Life is read again on every pass, because the previous pass replaced the whole state.
      // Running out of cards ends the loop without an error.
      const auto& life = current.playerById(ownerId).life;
      if (life.empty()) break;
      CardZoneMoveResult result =
          moveOne(current, life.front().card, CardZoneMoveDestination::hand, ownerId, CardZoneMoveSource::life, options);
      if (result.error) {
        // The cards already taken stay taken and are counted; the refusal goes to the log
        // instead of passing for a complete move.
        current = appendEventLog(current, *result.error);
        break;
      }
      current = std::move(result.state);
      ++moved;
    }
    // When no card moved, no pending effect is returned and so no moved count is recorded. The
    // state may still differ from the input by a log line.
    if (moved == 0) return effectLifeDeckUnchanged(current);
    return waiting(current, pendingWithMovedCardCount(pending, effect.selectionKey, moved));
  }
  // The answer may arrive under the effect's own key or under the general key "lifeCard"; the
  // effect's own key wins if both are filled.
  auto chosen = effectLifeDeckNonEmptyValue(action.selectedTargets, effect.selectionKey);
  if (!chosen) chosen = effectLifeDeckNonEmptyValue(action.selectedTargets, "lifeCard");
  if (!chosen) {
    // Choosing nothing is a legal answer to an "up to" effect. An exact choice is refused until a
    // card is named.
    if (effect.selectionMode == EffectSelectionMode::upTo) return effectLifeDeckUnchanged(state);
    return effectLifeDeckRefused(state, "Choose a Life card.");
  }
  const auto index = lifeIndexOf(*owner, *chosen);
  if (!index) return effectLifeDeckRefused(state, "Choose a valid Life card.");
  // The subtraction cannot wrap here, because a found index proves that Life has at least one
  // card.
  const std::size_t last = owner->life.size() - 1;
  bool fits = false;
  // Checks the position the effect allows. In a Life of one card index 0 is also the last index,
  // so that card fits top, bottom and topOrBottom alike.
  switch (effect.lifeSelection) {
    case LifeSelection::any: fits = true; break;
    case LifeSelection::top: fits = *index == 0; break;
    case LifeSelection::bottom: fits = *index == last; break;
    case LifeSelection::topOrBottom: fits = *index == 0 || *index == last; break;
  }
  const GameCard card = owner->life[*index].card;
  if (!fits || !definitionMatchesFilter(state, card, effect.filter, action)) {
    return effectLifeDeckRefused(state, "Choose a valid Life card.");
  }
  // This path moves exactly one card, whatever the effect's amount is, and the recorded count
  // below is therefore 1.
  CardZoneMoveResult result = moveOne(state, card, CardZoneMoveDestination::hand, ownerId, CardZoneMoveSource::life, options);
  if (result.error) return effectLifeDeckRefused(state, *result.error);
  return waiting(result.state, pendingWithMovedCardCount(pending, effect.selectionKey, 1));
}

EffectExecution trashTopDeckCardsEffect(const GameState& state, const PendingEffect& pending,
                                        const EffectDefinition& effect, const GameAction& action) {
  const std::string controller = pending.ownerPlayerId;
  const GamePlayer* player = findPlayer(state, controller);
  if (!player) return effectLifeDeckUnchanged(state);
  // An "up to" effect asks the player to confirm by naming the top card. No name means the player
  // declines; another card's name is refused. Exact effects skip this and start trashing directly.
  if (effect.selectionMode == EffectSelectionMode::upTo) {
    const auto named = effectLifeDeckNonEmptyValue(action.selectedTargets, effect.selectionKey);
    if (!named) return effectLifeDeckUnchanged(state);
    if (!topDeckSelectionMatches(*player, *named)) return effectLifeDeckRefused(state, "Choose the top card of your deck.");
  }
  GameState current = state;
  std::optional<PendingEffect> flagged;
  const std::int64_t count = resolvedTrashTopDeckCardsAmount(pending, effect);
  for (std::int64_t i = 0; i < count; ++i) {
    const auto& deck = current.playerById(controller).deck;
    if (deck.empty()) break;
    const GameCard top = deck.front();
    // The filter is tested before the move, while the card is still on top of the deck. An effect
    // without a filter yields false, so its flag reads "missed".
    const bool matched =
        !effect.filter.isEmpty() && definitionMatchesFilter(current, top, effect.filter, action, controller);
    CardZoneMoveResult result = moveOne(current, top, CardZoneMoveDestination::trash, controller,
                                        CardZoneMoveSource::deckTop, {.effectOwnerPlayerId = controller});
    if (result.error) return effectLifeDeckRefused(current, *result.error);
    current = std::move(result.state);
    // The first trashed card alone decides the flag, even when several are trashed. Without a
    // selectionKey, or when no card was trashed, the result carries no pending effect.
    if (i == 0 && !effect.selectionKey.empty()) {
      flagged = withStored(pending, {{effect.selectionKey, matched ? "matched" : "missed"}});
    }
  }
  return EffectExecution{.state = std::move(current), .pendingEffect = flagged};
}

EffectExecution addTopDeckToLifeEffect(const GameState& state, const PendingEffect& pending,
                                       const EffectDefinition& effect, const GameAction& action) {
  const std::string controller = pending.ownerPlayerId;
  const GamePlayer* player = findPlayer(state, controller);
  if (!player) return effectLifeDeckUnchanged(state);
  const std::int64_t amount = atLeastOne(effect.amount);
  if (effect.selectionMode == EffectSelectionMode::upTo) {
    const auto named = effectLifeDeckNonEmptyValue(action.selectedTargets, effect.selectionKey);
    if (!named) return effectLifeDeckUnchanged(state);
    if (!topDeckSelectionMatches(*player, *named)) return effectLifeDeckRefused(state, "Choose the top card of your deck.");
  }
  // A progressive effect places one card per action, so the player can stop after any of them.
  // This function reads resolutionProgress but does not advance it; the caller has to do that
  // between actions.
  const bool progressive = progressiveAddTopDeckToLifeEffect(effect);
  if (progressive && pending.resolutionProgress >= amount) return effectLifeDeckUnchanged(state);
  GameState current = state;
  // An "up to 3" effect moves one card here and needs three actions, while an exact effect with
  // amount 3 moves all three in this loop. An empty deck ends the loop early without an error.
  const std::int64_t moves = progressive ? 1 : amount;
  for (std::int64_t i = 0; i < moves; ++i) {
    const auto& deck = current.playerById(controller).deck;
    if (deck.empty()) break;
    // For a move into Life the asRested option carries whether the card lies face up.
    CardZoneMoveResult result =
        moveOne(current, deck.front(), CardZoneMoveDestination::lifeTop, controller, CardZoneMoveSource::deckTop,
                {.asRested = effect.zoneMoveFaceUp, .destinationOwnerPlayerId = controller,
                 .effectOwnerPlayerId = controller});
    if (result.error) return effectLifeDeckRefused(current, *result.error);
    if (effect.target == EffectTarget::opponentLife) return effectLifeDeckRefused(state, "Cannot add deck cards to opponent Life.");
    current = std::move(result.state);
  }
  return effectLifeDeckUnchanged(current);
}

EffectExecution trashFaceUpLifeEffect(const GameState& state, const PendingEffect& pending,
                                      const EffectDefinition& effect) {
  const std::string ownerId = lifeOwnerFor(state, pending, effect);
  if (!findPlayer(state, ownerId)) return effectLifeDeckUnchanged(state);
  GameState current = state;
  // The index advances only past face-down cards. Trashing a face-up card shifts the next one into
  // the same position, so stepping on would skip it. With up, down, up the loop trashes index 0,
  // passes the face-down card, then trashes index 1. It relies on a successful move taking the
  // card out of Life, since otherwise it would not end.
  std::size_t index = 0;
  while (index < current.playerById(ownerId).life.size()) {
    const LifeCard life = current.playerById(ownerId).life[index];
    if (!life.faceUp) {
      ++index;
      continue;
    }
    CardZoneMoveResult result = moveOne(current, life.card, CardZoneMoveDestination::trash, ownerId,
                                        CardZoneMoveSource::life, {.effectOwnerPlayerId = pending.ownerPlayerId});
    if (result.error) return effectLifeDeckRefused(current, *result.error);
    current = std::move(result.state);
  }
  return effectLifeDeckUnchanged(current);
}

EffectExecution trashLifeUntilCountEffect(const GameState& state, const PendingEffect& pending,
                                          const EffectDefinition& effect) {
  const std::string ownerId = lifeOwnerFor(state, pending, effect);
  if (!findPlayer(state, ownerId)) return effectLifeDeckUnchanged(state);
  // A negative amount is raised to 0 before the cast, because as an unsigned number it would
  // become a huge limit and nothing would be trashed.
  const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(effect.amount, 0));
  GameState current = state;
  // Trashes from the top until the limit is met. With four Life cards and a limit of 1, three
  // moves follow; a limit of 0 empties Life, and a Life already at or below the limit is left
  // alone.
  while (current.playerById(ownerId).life.size() > limit) {
    CardZoneMoveResult result =
        moveOne(current, current.playerById(ownerId).life.front().card, CardZoneMoveDestination::trash, ownerId,
                CardZoneMoveSource::life, {.effectOwnerPlayerId = pending.ownerPlayerId});
    if (result.error) return effectLifeDeckRefused(current, *result.error);
    current = std::move(result.state);
  }
  return effectLifeDeckUnchanged(current);
}

EffectExecution setLifeCardsFaceUpEffect(const GameState& state, const PendingEffect& pending,
                                         const EffectDefinition& effect) {
  const GamePlayer* owner = findPlayer(state, lifeOwnerFor(state, pending, effect));
  if (!owner || owner->life.empty()) return effectLifeDeckUnchanged(state);
  const auto size = static_cast<std::int64_t>(owner->life.size());
  // An amount of zero or less means one card, and a larger amount is capped at the Life size. With
  // amount 5 and three Life cards, all three are set.
  const std::int64_t count = effect.amount > 0 ? std::clamp<std::int64_t>(effect.amount, 0, size) : 1;
  std::vector<LifeCard> life = owner->life.vector();
  // Cards are taken from the top down. The asRested field holds the wanted facing, so the same
  // effect can turn cards face up or face down, and a card already facing that way stays as it is.
  for (std::int64_t i = 0; i < count; ++i) life[static_cast<std::size_t>(i)].faceUp = effect.asRested;
  return effectLifeDeckUnchanged(withLife(state, *owner, std::move(life)));
}

// ---- Top Life looks and reveals ---------------------------------------------------------

EffectExecution lookAtTopLifeAndPlaceTopOrBottomEffect(const GameState& state, const PendingEffect& pending,
                                                       const EffectDefinition& effect, const GameAction& action) {
  // The stored key tells the two passes apart. Without it the player still has to pick whose top
  // Life card to look at; with it the card has been seen and its placement is due.
  const auto stored = effectLifeDeckNonEmptyValue(pending.storedSelectedTargets, effect.selectionKey);
  if (!stored) {
    const auto chosen = effectLifeDeckNonEmptyValue(action.selectedTargets, effect.selectionKey);
    if (!chosen) {
      if (effect.selectionMode == EffectSelectionMode::upTo) return effectLifeDeckUnchanged(state);
      // With no Life card left to look at (a Trigger that was the last one) there is nothing to do.
      const auto owners = topLifeTargetPlayerIds(state, pending, effect);
      const bool anyLife = std::any_of(owners.begin(), owners.end(), [&](const std::string& id) {
        const GamePlayer* player = findPlayer(state, id);
        return player && !player->life.empty();
      });
      if (!anyLife) return effectLifeDeckUnchanged(state);
      return effectLifeDeckRefused(state, "Choose a Life card.");
    }
    // Checks again that the named card is on top of a Life this effect may look at. An id of a
    // deeper Life card is refused, so the player cannot look at it this way.
    const auto top = selectedTopLifeForEffect(state, pending, effect, *chosen);
    if (!top) return effectLifeDeckRefused(state, "Choose a top Life card.");
    // The owner is stored with the card because an effect may allow either player's Life. The
    // second pass can then return the card to the right player.
    const PendingEffect looked = withStored(pending, {{effect.selectionKey, *chosen},
                                                      {lifeOwnerKey, top->ownerPlayerId},
                                                      {lifeFaceUpKey, top->life.faceUp ? "true" : "false"}});
    return waiting(state, looked.copyWith({.revealedCards = ImmutableList<GameCard>({top->life.card})}));
  }
  // The placement answer is shared with deck effects, hence its name; here it decides the end of
  // Life the card goes to.
  const auto placement = SubmittedEffectChoices::fromAction(action).deckPlacement();
  if (placement != "top" && placement != "bottom") {
    return effectLifeDeckRefused(state, "Choose whether to place the Life card on top or bottom.");
  }
  // Uses the stored owner if there is one. Otherwise it searches the allowed players for whoever
  // now holds the card.
  std::optional<std::string> ownerId = effectLifeDeckNonEmptyValue(pending.storedSelectedTargets, lifeOwnerKey);
  if (!ownerId) {
    for (const auto& candidate : topLifeTargetPlayerIds(state, pending, effect)) {
      const GamePlayer* player = findPlayer(state, candidate);
      if (player && lifeIndexOf(*player, *stored)) {
        ownerId = candidate;
        break;
      }
    }
  }
  const GamePlayer* owner = ownerId ? findPlayer(state, *ownerId) : nullptr;
  // An index exists only if an owner was found, so the single check on index also covers a null
  // owner before it is dereferenced.
  const auto index = owner ? lifeIndexOf(*owner, *stored) : std::nullopt;
  if (!index) return effectLifeDeckRefused(state, "Life card not found.");
  std::vector<LifeCard> life = owner->life.vector();
  // The card is copied before the erase, which would otherwise destroy it. The copy includes its
  // facing, so a face-up card stays face up wherever it is placed.
  const LifeCard looked = life[*index];
  life.erase(life.begin() + static_cast<std::ptrdiff_t>(*index));
  if (placement == "top") {
    life.insert(life.begin(), looked);
  } else {
    life.push_back(looked);
  }
  // Clears the shown card but keeps the stored choice on the returned pending effect.
  return waiting(withLife(state, *owner, std::move(life)), withoutRevealed(pending));
}

EffectExecution revealTopLifeAndPlayIfMatchesEffect(const GameState& state, const PendingEffect& pending,
                                                    const EffectDefinition& effect, const GameAction& action) {
  const std::string controller = pending.ownerPlayerId;
  const GamePlayer* player = findPlayer(state, controller);
  if (!player) return effectLifeDeckUnchanged(state);
  // The reveal has its own key, so the id of the shown card cannot be confused with the player's
  // answer under selectionKey.
  const std::string revealKey = topLifePlayRevealedKey(effect);
  const auto revealed = effectLifeDeckNonEmptyValue(pending.storedSelectedTargets, revealKey);
  // Builds an action in which the card itself is the chosen one, so that the filter can be tested
  // before the player has answered.
  const auto matches = [&](const GameCard& card) {
    return definitionMatchesFilter(state, card, effect.filter,
                                   probeAction(pending.resolverPlayerId, {{effect.selectionKey, card.instanceId}}));
  };
  if (!revealed) {
    if (player->life.empty()) return effectLifeDeckUnchanged(state);
    const LifeCard top = player->life.front();
    PendingEffect shown = withStored(pending, {{revealKey, top.card.instanceId},
                                               {lifeOwnerKey, controller},
                                               {lifeFaceUpKey, top.faceUp ? "true" : "false"}})
                              .copyWith({.revealedCards = ImmutableList<GameCard>({top.card})});
    // A card that does not match offers no choice to play it. The player just acknowledges having
    // seen it, and the next pass goes on without playing.
    if (!matches(top.card)) shown = pendingWithInstantRevealAck(shown, {top.card});
    return waiting(state, shown);
  }
  // The answer may have come with this action or have been stored earlier. Either way it must name
  // the very card that was shown.
  auto chosen = effectLifeDeckNonEmptyValue(action.selectedTargets, effect.selectionKey);
  if (!chosen) chosen = effectLifeDeckNonEmptyValue(pending.storedSelectedTargets, effect.selectionKey);
  if (chosen && *chosen != *revealed) return effectLifeDeckRefused(state, "Choose the revealed Life card.");
  const auto index = lifeIndexOf(*player, *revealed);
  // The card is looked up and tested again, since it may have left Life after the reveal. If no
  // answer was given or a test fails, control falls to the last line, which closes the reveal and
  // leaves Life as it is.
  if (chosen && index && matches(player->life[*index].card)) {
    const GameCard card = player->life[*index].card;
    CardZoneMoveResult result = moveOne(
        state, card, CardZoneMoveDestination::fieldCharacter, controller, CardZoneMoveSource::life,
        {.grantsPrintedRush = true,
         .playedUsingCharacterEffect = sourceIsCharacter(state, pending),
         .replacementInstanceId = SubmittedEffectChoices::fromAction(action).replacementInstanceId(),
         .triggersOnPlay = true});
    if (result.error) return effectLifeDeckRefused(state, *result.error);
    // Records one moved card under selectionKey, which lets later steps tell a play from a reveal
    // that led to nothing.
    return waiting(result.state, pendingWithMovedCardCount(withoutRevealed(pending), effect.selectionKey, 1));
  }
  return waiting(state, withoutRevealed(pending));
}

EffectExecution revealTopLifeAndGivePowerToSourceEffect(const GameState& state, const PendingEffect& pending,
                                                        const EffectDefinition& effect, const GameAction& action) {
  // If the source has left the field there is nothing to give power to, so the effect ends before
  // any Life card is shown.
  const auto source = locateBoardCard(state, pending.sourceCard.instanceId);
  if (!source) return effectLifeDeckUnchanged(state);
  const std::string revealKey = topLifePlayRevealedKey(effect);
  // The reveal key marks that power was already given. This pass just removes the shown card;
  // without the check the acknowledgement would grant the power a second time.
  if (pending.storedSelectedTargets.contains(revealKey)) return waiting(state, withoutRevealed(pending));
  auto chosen = effectLifeDeckNonEmptyValue(action.selectedTargets, effect.selectionKey);
  if (!chosen) chosen = effectLifeDeckNonEmptyValue(pending.storedSelectedTargets, effect.selectionKey);
  if (!chosen) return effectLifeDeckUnchanged(state);
  const auto top = selectedTopLifeForEffect(state, pending, effect, *chosen);
  if (!top) return effectLifeDeckRefused(state, "Choose the top Life card.");
  // The bonus is the revealed card's cost times the effect's amount, so cost 4 with amount 1000
  // gives 4000. A card of cost 0 gives no power.
  const std::int64_t power = cardDefinition(state, top->life.card.publicId).cost * effect.amount;
  const EffectExecution powered = applyBoardEffectToTarget(
      state, pending,
      sourcePowerDescriptor(effect, power, "Choose a target.", "The source is not on the field.",
                            "The source is not legal.", "The source does not match this effect."),
      *source, action);
  if (powered.error) return effectLifeDeckRefused(state, *powered.error);
  // The keys are stored after the power change succeeds. If that change is refused, the original
  // state goes back and no reveal is recorded.
  const PendingEffect shown = withStored(pending, {{effect.selectionKey, *chosen},
                                                   {revealKey, *chosen},
                                                   {lifeOwnerKey, top->ownerPlayerId},
                                                   {lifeFaceUpKey, top->life.faceUp ? "true" : "false"}});
  return waiting(powered.state, pendingWithInstantRevealAck(shown, {top->life.card}));
}

// ---- Looking at all Life ----------------------------------------------------------------

EffectExecution lookAllLifeForPlayerAndReorderEffect(const GameState& state, const PendingEffect& pending,
                                                     const GameAction& action, const std::string& lifeOwnerPlayerId) {
  const GamePlayer* owner = findPlayer(state, lifeOwnerPlayerId);
  if (!owner || owner->life.empty()) return effectLifeDeckUnchanged(state);
  const auto order = SubmittedEffectChoices::fromAction(action).deckOrder();
  // With no order submitted yet the pending effect goes back as it came, so the player can still
  // arrange the cards.
  if (!order) return waiting(state, pending);
  const std::vector<std::string> ids = storedSelectionIds(*order);
  if (ids.size() != owner->life.size()) return effectLifeDeckRefused(state, "Choose the order for the Life cards.");
  std::vector<LifeCard> life;
  for (const auto& id : ids) {
    const auto index = lifeIndexOf(*owner, id);
    // Equal length, every id found in this Life and no id twice together prove that the list is a
    // rearrangement of it. Dropping one of these checks would let cards be lost or doubled.
    if (!index || std::count(ids.begin(), ids.end(), id) > 1) return effectLifeDeckRefused(state, "Choose each Life card exactly once.");
    // Copies the whole LifeCard rather than building a new one, so each card keeps its facing in
    // the new order.
    life.push_back(owner->life[*index]);
  }
  return effectLifeDeckUnchanged(withLifeLookHint(withLife(state, *owner, std::move(life)), pending, ids, lifeOwnerPlayerId));
}

EffectExecution lookAllLifeMoveOneToTopDeckAndReorderRestEffect(const GameState& state, const PendingEffect& pending,
                                                                const GameAction& action,
                                                                const std::string& lifeOwnerPlayerId) {
  // The player first names the card that goes on top of the deck and then orders the others. Both
  // answers may also come in one action.
  const GamePlayer* owner = findPlayer(state, lifeOwnerPlayerId);
  if (!owner || owner->life.empty()) return effectLifeDeckUnchanged(state);
  const SubmittedEffectChoices choices = SubmittedEffectChoices::fromAction(action);
  const bool orderSent = action.selectedTargets.contains("deckOrder");
  std::optional<std::string> chosen = choices.lifeToTopDeck();
  // Falls back on the card remembered from the first answer, so the second action need carry only
  // the order.
  if (!chosen && !pending.revealedSelectedCardIds.empty()) chosen = pending.revealedSelectedCardIds.front();
  if (!chosen) {
    // Nothing submitted means the question is still open. An order without a chosen card is
    // refused, because it is unclear which card it leaves out.
    if (!orderSent) return waiting(state, pending);
    return effectLifeDeckRefused(state, "Choose a Life card to place at the top of the deck.");
  }
  const auto chosenIndex = lifeIndexOf(*owner, *chosen);
  if (!chosenIndex) return effectLifeDeckRefused(state, "Choose a Life card to place at the top of the deck.");
  std::vector<std::string> rest;
  for (const auto& life : owner->life) {
    if (life.card.instanceId != *chosen) rest.push_back(life.card.instanceId);
  }
  // With no other Life card there is no order to ask.
  if (!orderSent && !rest.empty()) {
    // Remembers the chosen card for the next call. Neither Life nor deck has changed yet, so the
    // move happens in one go once the order is known.
    return waiting(state, pending.copyWith({.revealedSelectedCardIds = ImmutableList<std::string>({*chosen})}));
  }
  const std::vector<std::string> order = storedSelectionIds(choices.deckOrder().value_or(""));
  if (order.size() != rest.size()) return effectLifeDeckRefused(state, "Order the remaining Life cards.");
  std::vector<LifeCard> life;
  for (const auto& id : order) {
    const auto index = lifeIndexOf(*owner, id);
    // Refuses unknown ids, repeated ids and the card that is leaving Life. Together with the size
    // check above, this means each remaining card appears exactly once.
    if (!index || id == *chosen || std::count(order.begin(), order.end(), id) > 1 || !containsId(rest, id)) {
      return effectLifeDeckRefused(state, "Choose the selected Life once, then order each remaining Life card once.");
    }
    life.push_back(owner->life[*index]);
  }
  // Only the card itself moves on; its Life facing is dropped, as the deck holds plain cards.
  const GameCard onTop = owner->life[*chosenIndex].card;
  std::vector<GameCard> deck = owner->deck.vector();
  deck.insert(deck.begin(), onTop);
  // Deck and Life are replaced in the same copy, so there is no state in which the card is in both
  // zones or in neither.
  const GamePlayer placed = owner->copyWith(
      {.deck = ImmutableList<GameCard>(std::move(deck)), .life = ImmutableList<LifeCard>(std::move(life))});
  return effectLifeDeckUnchanged(withLifeLookHint(effectLifeDeckWithPlayer(state, placed), pending, order, lifeOwnerPlayerId));
}

EffectExecution lookAllLifeAndReorderEffect(const GameState& state, const PendingEffect& pending,
                                            const GameAction& action) {
  return lookAllLifeForPlayerAndReorderEffect(state, pending, action, pending.ownerPlayerId);
}

// ---- Deck reveals -----------------------------------------------------------------------

EffectExecution revealTopDeckAndGivePowerToSourceEffect(const GameState& state, const PendingEffect& pending,
                                                        const EffectDefinition& effect) {
  const std::string controller = pending.ownerPlayerId;
  const GamePlayer* player = findPlayer(state, controller);
  if (!player || player->deck.empty()) return effectLifeDeckUnchanged(state);
  const GameCard top = player->deck.front();
  // The card leaves the deck before its effect is worked out and returns to the bottom afterwards.
  // The player pointer still refers to the untouched input state, so it stays usable for the log
  // line.
  GameState current =
      appendEventLog(effectLifeDeckWithPlayer(state, player->copyWith({.deck = player->deck.erase(0)})), revealLine(state, *player, top));
  const GameAction probe = probeAction(pending.resolverPlayerId, {});
  const auto source = locateBoardCard(current, pending.sourceCard.instanceId);
  // Power is given only if the source is still on the field and the revealed card matches. In all
  // other cases the card still goes to the bottom of the deck.
  if (source && definitionMatchesFilter(current, top, effect.filter, probe)) {
    EffectExecution powered = applyBoardEffectToTarget(
        current, pending,
        sourcePowerDescriptor(effect, effect.amount, "Choose a target.", "The chosen target is not on the field.",
                              "The chosen target is not legal.", "The chosen target does not match this effect."),
        *source, probe);
    // Returns the original state, in which the card is still on top of the deck. Returning the
    // running copy would lose the card.
    if (powered.error) return effectLifeDeckRefused(state, *powered.error);
    current = std::move(powered.state);
  }
  // The player is read again from the current state, because the power change may have replaced
  // it. Using the earlier pointer would undo such changes and bring the card back twice.
  const GamePlayer& revealer = current.playerById(controller);
  current = effectLifeDeckWithPlayer(current, revealer.copyWith({.deck = revealer.deck.pushBack(top)}));
  return waiting(current, pendingWithInstantRevealAck(pending, {top}));
}

EffectExecution revealTopDeckAndSetMatchFlagEffect(const GameState& state, const PendingEffect& pending,
                                                   const EffectDefinition& effect) {
  const std::string controller = pending.ownerPlayerId;
  // The filter is tested with the controller as the card's owner. The card stays on the deck, so a
  // later step can still act on it.
  return revealTopDeckWithFlag(state, pending, effect, controller, [&](const GameCard& card) {
    return definitionMatchesFilter(state, card, effect.filter, probeAction(pending.resolverPlayerId, {}), controller);
  });
}

EffectExecution revealOpponentTopDeckAndCompareCostEffect(const GameState& state, const PendingEffect& pending,
                                                          const EffectDefinition& effect) {
  // Without a readable chosen cost the comparison is false, but the opponent's card is still
  // revealed and the flag is set to missed.
  const auto chosenCost = chosenCostForRevealCompare(pending, effect);
  return revealTopDeckWithFlag(state, pending, effect, state.otherPlayerId(pending.ownerPlayerId),
                               [&](const GameCard& card) {
                                 return chosenCost && *chosenCost == cardDefinition(state, card.publicId).cost;
                               });
}

EffectExecution lookAtOpponentTopDeckCardsEffect(const GameState& state, const PendingEffect& pending,
                                                 const EffectDefinition& effect) {
  const GamePlayer* opponent = findOpponent(state, pending.ownerPlayerId);
  if (!opponent) return effectLifeDeckUnchanged(state);
  // Limits the look to the cards that exist: amount 5 with a deck of two shows two. Amounts of
  // zero or less show none and end the step.
  const std::int64_t n = std::clamp<std::int64_t>(effect.amount, 0, static_cast<std::int64_t>(opponent->deck.size()));
  if (n < 1) return effectLifeDeckUnchanged(state);
  std::vector<GameCard> looked(opponent->deck.begin(), opponent->deck.begin() + n);
  // Uses the private form of the acknowledgement and writes no log line, unlike the open reveals
  // above, which name the card in the log. The deck is not changed.
  return waiting(state, pendingWithPrivateInstantRevealAck(pending, ImmutableList<GameCard>(std::move(looked))));
}

// ---- Hand or trash to Life or the field, board to Life ----------------------------------

EffectExecution playOrAddLifeFromZoneEffect(const GameState& state, const PendingEffect& pending,
                                            const EffectDefinition& effect, const GameAction& action) {
  // Up to three answers are gathered in turn: the card, its destination and, on a full field, the
  // Character to replace. The first two are stored between calls.
  const std::string controller = pending.ownerPlayerId;
  const bool fromTrash = effect.target == EffectTarget::ownTrash;
  const std::string word = fromTrash ? "trash" : "hand";
  const CardZoneMoveSource source = fromTrash ? CardZoneMoveSource::trash : CardZoneMoveSource::hand;
  const std::vector<GameCard> zone = playOrAddLifeSourceCards(state, pending, effect);
  // Yields either the card or the message explaining the refusal. It runs when the card is chosen
  // and again when it is used, because the card may have left the zone in between.
  const auto available = [&](const std::string& id) -> std::variant<GameCard, std::string> {
    const auto card = cardIn(zone, id);
    if (!card) return "The chosen " + word + " card is not available.";
    if (!playOrAddLifeFromZoneCardMatches(state, *card, effect)) return "The chosen " + word + " card does not match.";
    return *card;
  };
  const auto stored = effectLifeDeckNonEmptyValue(pending.storedSelectedTargets, effect.selectionKey);
  if (!stored) {
    const auto chosen = effectLifeDeckNonEmptyValue(action.selectedTargets, effect.selectionKey);
    if (!chosen) {
      // With no card of the zone it could take, the effect does what it can: nothing.
      const bool anyMatches = std::any_of(zone.begin(), zone.end(), [&](const GameCard& card) {
        return playOrAddLifeFromZoneCardMatches(state, card, effect);
      });
      if (effect.selectionMode == EffectSelectionMode::upTo || !anyMatches) return effectLifeDeckUnchanged(state);
      return effectLifeDeckRefused(state, "Choose " + word + " card.");
    }
    const auto found = available(*chosen);
    if (const auto* error = std::get_if<std::string>(&found)) return effectLifeDeckRefused(state, *error);
    return waiting(state, withStored(pending, {{effect.selectionKey, *chosen}}));
  }
  const auto found = available(*stored);
  if (const auto* error = std::get_if<std::string>(&found)) return effectLifeDeckRefused(state, *error);
  const GameCard card = std::get<GameCard>(found);
  // A stored destination comes before a new answer. When the call is repeated for the replacement,
  // the player need not choose the destination again.
  std::optional<std::string> destination = effectLifeDeckNonEmptyValue(pending.storedSelectedTargets, playOrLifeDestinationKey);
  if (!destination) {
    if (const auto answer = effectLifeDeckNonEmptyValue(action.selectedTargets, playOrLifeDestinationKey)) {
      destination = playOrAddLifeDestinationIdFromTarget(pending, *answer);
    }
  }
  if (!destination || destination->empty()) return effectLifeDeckRefused(state, "Choose a destination.");
  // The destination is checked against the options for this very card, so "play" is refused for a
  // card that is neither a Character nor a Stage, even if it was submitted.
  const auto options = playOrAddLifeDestinationOptionsForCard(state, card, effect);
  if (std::none_of(options.begin(), options.end(), [&](const EffectChoiceOption& o) { return o.id == *destination; })) {
    return effectLifeDeckRefused(state, "Chosen destination is not valid.");
  }
  const PendingEffect decided = withStored(pending, {{playOrLifeDestinationKey, *destination}});
  CardZoneMoveResult result{state};
  if (*destination == "life") {
    result = moveOne(state, card, CardZoneMoveDestination::lifeTop, controller, source,
                     {.asRested = effect.zoneMoveFaceUp, .destinationOwnerPlayerId = controller,
                      .effectOwnerPlayerId = controller});
  } else {
    const CardType type = cardDefinition(state, card.publicId).type;
    const auto replacement = SubmittedEffectChoices::fromAction(action).replacementInstanceId();
    // Five Characters fill the area. Without a Character to replace, the step waits with the
    // destination stored and the card still in its zone; the next call supplies the replacement.
    // Stages do not take this detour.
    if (type == CardType::character && state.playerById(controller).characters.size() >= 5 && !replacement) {
      return waiting(state, decided);
    }
    // A Stage goes to the stage slot and every other card on this branch to the Character area.
    // The option check above already kept other card types from reaching it.
    result = moveOne(state, card,
                     type == CardType::stage ? CardZoneMoveDestination::stage : CardZoneMoveDestination::fieldCharacter,
                     controller, source,
                     {.effectOwnerPlayerId = controller,
                      .grantsPrintedRush = true,
                      .playedUsingCharacterEffect = sourceIsCharacter(state, pending),
                      .replacementInstanceId = replacement,
                      .triggersOnPlay = true});
  }
  if (result.error) return effectLifeDeckRefused(state, *result.error);
  return waiting(result.state, decided);
}

EffectExecution boardMoveToLifeEffect(const GameState& state, const PendingEffect& pending,
                                      const EffectDefinition& effect, const GameAction& action) {
  // The effect decides the facing only when it is a boardMoveEffect; other effect types that come
  // here place the card face up.
  const bool faceUp = effect.type == EffectType::boardMoveEffect ? effect.boardMoveLifeFaceUp : true;
  struct Chosen {
    BoardLocation located;
    BoardCard card;
  };
  // Tests a card by id and returns either its place and data or the refusal. It is used for a new
  // answer and again for a stored one, since the Character may have left the field or stopped
  // matching meanwhile.
  const auto check = [&](const std::string& id) -> std::variant<Chosen, std::string> {
    const auto located = locateBoardCard(state, id);
    // A Stage is no Character either: it cannot leave the Character area into Life.
    if (!located || located->isLeader || located->isStage) return std::string("Choose a Character.");
    const auto card = boardCardForLocated(state, *located);
    if (!card || !boardMatchesFilter(state, *card, effect.filter, action)) {
      return std::string("The chosen Character does not match.");
    }
    return Chosen{*located, *card};
  };
  // Moves the Character for the player on whose board it was found, while the effect's controller
  // stays recorded as the owner of the effect. For a move into Life asRested stands for face up.
  const auto move = [&](const Chosen& chosen, CardZoneMoveDestination destination) {
    CardZoneMoveResult result =
        moveOne(state, chosen.card.card, destination, chosen.located.playerId, CardZoneMoveSource::fieldCharacter,
                {.asRested = faceUp, .effectOwnerPlayerId = pending.ownerPlayerId});
    if (result.error) return effectLifeDeckRefused(state, *result.error);
    return effectLifeDeckUnchanged(result.state);
  };
  const auto stored = effectLifeDeckNonEmptyValue(pending.storedSelectedTargets, effect.selectionKey);
  if (!stored) {
    const auto answer = effectLifeDeckNonEmptyValue(action.selectedTargets, effect.selectionKey);
    if (!answer) {
      // With no legal target even an exact effect ends quietly. Refusing here would leave the
      // player with a demand nobody can meet.
      if (!simpleBoardChoiceHasAnyTarget(state, pending, effect)) return effectLifeDeckUnchanged(state);
      if (effect.selectionMode == EffectSelectionMode::upTo) return effectLifeDeckUnchanged(state);
      return effectLifeDeckRefused(state, "Choose a Character.");
    }
    const auto checked = check(*answer);
    if (const auto* error = std::get_if<std::string>(&checked)) return effectLifeDeckRefused(state, *error);
    const Chosen& chosen = std::get<Chosen>(checked);
    // If the effect or an empty Life leaves one possible position, the card moves at once and the
    // placement question is skipped.
    if (const auto fixed = deterministicCharacterAtLifeDestination(state, pending, effect, chosen.located.playerId)) {
      return move(chosen, *fixed);
    }
    return waiting(state, withStored(pending, {{effect.selectionKey, *answer}}));
  }
  const auto checked = check(*stored);
  if (const auto* error = std::get_if<std::string>(&checked)) return effectLifeDeckRefused(state, *error);
  const Chosen& chosen = std::get<Chosen>(checked);
  // Asked again on the second pass, because that Life may have become empty after the Character
  // was chosen. In that case the placement answer is no longer needed.
  if (const auto fixed = deterministicCharacterAtLifeDestination(state, pending, effect, chosen.located.playerId)) {
    return move(chosen, *fixed);
  }
  const auto placement = SubmittedEffectChoices::fromAction(action).deckPlacement();
  if (placement != "top" && placement != "bottom") {
    return effectLifeDeckRefused(state, "Choose whether to place the Character on top or bottom of Life.");
  }
  return move(chosen, placement == "top" ? CardZoneMoveDestination::lifeTop : CardZoneMoveDestination::lifeBottom);
}

// ---- Descriptors, pending-effect builders and queries -----------------------------------

CardMoveDescriptor lifeOperationEffect(const EffectDefinition& effect) {
  // Restates an effect as a move from Life to the bottom of the deck. Source and destination are
  // fixed here; the selection rules come from the effect.
  return CardMoveDescriptor{.source = CardMoveSource::life,
                            .destination = CardMoveDestination::bottomDeck,
                            .selectionKey = effect.selectionKey,
                            .filter = effect.filter,
                            .selectionMode = effect.selectionMode,
                            .target = effect.target,
                            .lifeSelection = effect.lifeSelection,
                            .selectionAmount = effect.selectionAmount};
}

namespace {

// Starts a fresh reveal: the earlier resolved mark and earlier selected ids are cleared, so
// answers to a previous reveal cannot count for this one. The kind stored under the
// acknowledgement key distinguishes open reveals from private ones.
PendingEffect withRevealAck(const PendingEffect& pending, const ImmutableList<GameCard>& cards, const char* kind) {
  return pending.copyWith({.revealedCards = cards,
                           .revealedChoiceResolved = false,
                           .revealedSelectedCardIds = ImmutableList<std::string>{},
                           .storedSelectedTargets = pending.storedSelectedTargets.set("__instantRevealAck", kind)});
}

}  // namespace

PendingEffect pendingWithInstantRevealAck(const PendingEffect& pending, const ImmutableList<GameCard>& cards) {
  return withRevealAck(pending, cards, "pending");
}

PendingEffect pendingWithPrivateInstantRevealAck(const PendingEffect& pending, const ImmutableList<GameCard>& cards) {
  return withRevealAck(pending, cards, "private");
}

// Stores "matched" or "missed" for later steps to read. An effect without a selectionKey has no
// place for the flag, so the pending effect comes back as it was.
PendingEffect pendingWithCostMatchFlag(const PendingEffect& pending, const EffectDefinition& effect, bool matched) {
  if (effect.selectionKey.empty()) return pending;
  return withStored(pending, {{effect.selectionKey, matched ? "matched" : "missed"}});
}

// Reads the cost an earlier step stored under the first required key; further required keys are
// ignored. A missing entry or a text that is not a whole number gives nullopt, which the
// comparison treats as no match.
std::optional<std::int64_t> chosenCostForRevealCompare(const PendingEffect& pending, const EffectDefinition& effect) {
  if (effect.requiredSelectionKeys.empty()) return std::nullopt;
  const std::string* stored = pending.storedSelectedTargets.find(effect.requiredSelectionKeys.front());
  if (!stored) return std::nullopt;
  return effectLifeDeckStrictInteger(*stored);
}

// Accepts an id only if it is the first Life card of a player the effect allows. The answer
// includes that player's id, which callers store for the following pass.
std::optional<SelectedTopLife> selectedTopLifeForEffect(const GameState& state, const PendingEffect& pending,
                                                        const EffectDefinition& effect, const std::string& instanceId) {
  for (const auto& playerId : topLifeTargetPlayerIds(state, pending, effect)) {
    const GamePlayer* player = findPlayer(state, playerId);
    if (player && !player->life.empty() && player->life.front().card.instanceId == instanceId) {
      return SelectedTopLife{player->life.front(), playerId};
    }
  }
  return std::nullopt;
}

// The controller comes first when both players are allowed, and the choices are listed in that
// order. Targets that do not name Life give an empty list, so no card can be chosen for them.
std::vector<std::string> topLifeTargetPlayerIds(const GameState& state, const PendingEffect& pending,
                                                const EffectDefinition& effect) {
  const std::string& controller = pending.ownerPlayerId;
  switch (effect.target) {
    case EffectTarget::ownLife: return {controller};
    case EffectTarget::opponentLife: return {state.otherPlayerId(controller)};
    case EffectTarget::ownOrOpponentLife: return {controller, state.otherPlayerId(controller)};
    default: return {};
  }
}

// Builds one entry per allowed player who has Life. The labels tell whose card it is but not which
// card, so the choice itself gives nothing away.
std::vector<PendingEffectTargetView> topLifeChoiceTargets(const GameState& state, const PendingEffect& pending,
                                                          const EffectDefinition& effect) {
  std::vector<PendingEffectTargetView> targets;
  for (const auto& playerId : topLifeTargetPlayerIds(state, pending, effect)) {
    const GamePlayer* player = findPlayer(state, playerId);
    if (!player || player->life.empty()) continue;
    targets.push_back(PendingEffectTargetView{
        .instanceId = player->life.front().card.instanceId,
        .ownerPlayerId = playerId,
        .label = playerId == pending.ownerPlayerId ? "Your Life card" : "Opponent's Life card",
        .zoneIndex = 0});
  }
  return targets;
}

// A selection key "k" gives "k:revealedLife". Both top Life reveals use it, and
// pendingHasTopLifePlayReveal looks for the same key.
std::string topLifePlayRevealedKey(const EffectDefinition& effect) { return effect.selectionKey + ":revealedLife"; }

// True while the cards are still shown and a reveal key is stored. Once withoutRevealed has
// cleared the cards it turns false, although the key remains.
bool pendingHasTopLifePlayReveal(const PendingEffect& pending) {
  if (pending.revealedCards.empty()) return false;
  for (const auto& effect : effectsForPendingStep(pending)) {
    if ((effect.type == EffectType::revealTopLifeAndPlayIfMatches ||
         effect.type == EffectType::revealTopLifeAndGivePowerToSource) &&
        effectLifeDeckNonEmptyValue(pending.storedSelectedTargets, topLifePlayRevealedKey(effect))) {
      return true;
    }
  }
  return false;
}

// Always holds a value, because any target other than opponentLife falls back to the controller.
std::optional<std::string> lifeReorderTargetOwnerPlayerId(const GameState& state, const PendingEffect& pending,
                                                          const EffectDefinition& effect) {
  return lifeOwnerFor(state, pending, effect);
}

bool effectIsPureLifeReorder(const EffectDefinition& effect) {
  return effect.type == EffectType::lookAllLifeAndReorder || effectHasMarker(effect, "lookAllLifeAndReorder");
}

bool placeCardFromZoneAtLifeUsesTrashOnly(const EffectDefinition& effect) {
  return effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::trash &&
         effect.zoneMoveDestination == EffectZoneMoveDestination::topLife;
}

// Nullopt means the player has to be asked. For topOrBottom with an empty Life both ends are the
// same place, so the top is used and the question is saved.
std::optional<CardZoneMoveDestination> deterministicCharacterAtLifeDestination(const GameState& state,
                                                                               const PendingEffect&,
                                                                               const EffectDefinition& effect,
                                                                               const std::string& lifeOwnerPlayerId) {
  switch (effect.lifeSelection) {
    case LifeSelection::top: return CardZoneMoveDestination::lifeTop;
    case LifeSelection::bottom: return CardZoneMoveDestination::lifeBottom;
    case LifeSelection::topOrBottom: {
      const GamePlayer* owner = findPlayer(state, lifeOwnerPlayerId);
      if (owner && owner->life.empty()) return CardZoneMoveDestination::lifeTop;
      return std::nullopt;
    }
    case LifeSelection::any: break;
  }
  return std::nullopt;
}

// Matches just one shape: up to one choice of the opponent's top Life card, going to hand.
// addLifeToHandEffect uses it to keep this case from resolving automatically.
bool addLifeToHandNeedsTopLifeChoice(const EffectDefinition& effect) {
  return effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::life &&
         effect.zoneMoveDestination == EffectZoneMoveDestination::hand && effect.target == EffectTarget::opponentLife &&
         effect.lifeSelection == LifeSelection::top && effect.selectionMode == EffectSelectionMode::upTo;
}

// Every condition must hold for the trash to need no input. A filter, another amount, an "up to"
// choice or a free position would each require a decision or a check.
bool effectIsAutomaticTopLifeTrash(const EffectDefinition& effect) {
  return effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::life &&
         effect.zoneMoveDestination == EffectZoneMoveDestination::trash &&
         (effect.target == EffectTarget::ownLife || effect.target == EffectTarget::opponentLife) &&
         effect.amount == 1 && effect.selectionMode == EffectSelectionMode::exact &&
         effect.lifeSelection == LifeSelection::top && effect.selectionAmount == 1 && effect.filter.isEmpty();
}

// With an amount of 1 there is nothing to split, so "up to 1" is handled in a single action and
// does not count as progressive.
bool progressiveAddTopDeckToLifeEffect(const EffectDefinition& effect) {
  return effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::deckTop &&
         effect.zoneMoveDestination == EffectZoneMoveDestination::topLife &&
         effect.selectionMode == EffectSelectionMode::upTo && effect.amount > 1;
}

// Further cards are possible while fewer than the amount have been placed and the deck still has
// one. With amount 2 and progress 1 the answer is yes, with progress 2 it is no.
bool progressiveAddTopDeckToLifeCanContinue(const GameState& state, const PendingEffect& pending,
                                            const EffectDefinition& effect) {
  const GamePlayer* player = findPlayer(state, pending.ownerPlayerId);
  return pending.resolutionProgress < atLeastOne(effect.amount) && player && !player->deck.empty();
}

// Judges by the submitted action alone: a non-empty answer counts as an advance, and declining
// does not.
bool progressiveAddTopDeckToLifeAdvancedThisAction(const GameState&, const PendingEffect&,
                                                   const EffectDefinition& effect, const GameAction& action) {
  return progressiveAddTopDeckToLifeEffect(effect) && effectLifeDeckNonEmptyValue(action.selectedTargets, effect.selectionKey);
}

std::int64_t resolvedTrashTopDeckCardsAmount(const PendingEffect& pending, const EffectDefinition& effect) {
  // A selection key may refer to an earlier trash step. Then the count comes from what that step
  // recorded; otherwise the effect's own amount applies, with a minimum of 1.
  const auto source = trashCountSourceSelectionKey(effect.selectionKey);
  if (!source) return atLeastOne(effect.amount);
  const auto read = [&](const std::string& key) {
    const std::string* stored = pending.storedSelectedTargets.find(key);
    return stored ? effectLifeDeckStrictInteger(*stored).value_or(0) : 0;
  };
  // Subtracts what was already used, so repeated calls do not count the same trashed cards twice.
  // With 3 trashed, 1 already applied and an amount of 2, the result is (3 - 1) * 2 = 4. Missing
  // or unreadable entries count as 0.
  const std::int64_t left = read("__trashCount:" + *source) - read(trashAppliedCountKey(*source));
  if (left < 1) return 0;
  return left * atLeastOne(effect.amount);
}

std::int64_t trashMoveSelectionCount(const GameState& state, const ImmutableList<GameCard>& cards,
                                     const EffectDefinition& effect) {
  // A single selection returns 1 even if the list is empty, so callers cannot take the result as
  // proof that a card exists.
  if (effect.selectionAmount <= 1) return 1;
  // If names must differ, cards sharing a name count once. Asking for three from A, A and B gives
  // 2, while without that rule it gives 3.
  const std::int64_t candidates =
      effect.distinctCardNames ? distinctCardNameCount(state, cards) : static_cast<std::int64_t>(cards.size());
  return std::min(effect.selectionAmount, candidates);
}

bool topDeckSelectionMatches(const GamePlayer& player, const std::string& instanceId) {
  return !player.deck.empty() &&
         (player.deck.front().instanceId == instanceId || instanceId == hiddenTopDeckSelectionId(player.playerId));
}

// For player "p1" this gives "p1:hidden:deck:0". Code that offers the choice must use the same
// form, or topDeckSelectionMatches will refuse it.
std::string hiddenTopDeckSelectionId(const std::string& playerId) { return playerId + ":hidden:deck:0"; }

std::vector<GameCard> playOrAddLifeSourceCards(const GameState& state, const PendingEffect& pending,
                                               const EffectDefinition& effect) {
  const GamePlayer* controller = findPlayer(state, pending.ownerPlayerId);
  if (!controller) return {};
  // Every target other than ownTrash reads the hand, which agrees with how
  // playOrAddLifeFromZoneEffect picks its move source. The two must stay in step.
  return effect.target == EffectTarget::ownTrash ? controller->trash.vector() : controller->hand.vector();
}

std::vector<EffectChoiceOption> playOrAddLifeDestinationOptionsForCard(const GameState& state, const GameCard& card,
                                                                       const EffectDefinition& effect) {
  // Prefers the label the effect itself gives for an option and falls back to the standard text.
  // Labels do not change which options are offered.
  const auto labelled = [&](const std::string& id, const std::string& fallback) {
    for (const auto& option : effect.choiceOptions) {
      if (option.id == id) return EffectChoiceOption{.id = id, .label = option.label};
    }
    return EffectChoiceOption{.id = id, .label = fallback};
  };
  std::vector<EffectChoiceOption> options;
  const CardType type = cardDefinition(state, card.publicId).type;
  // Only Characters and Stages can be put on the field, so other cards get Life as their single
  // option.
  if (type == CardType::character || type == CardType::stage) options.push_back(labelled("play", "Play"));
  options.push_back(labelled("life", "Life face-up"));
  return options;
}

std::optional<std::string> playOrAddLifeDestinationIdFromTarget(const PendingEffect& pending,
                                                                const std::string& targetId) {
  const std::string prefix = pending.id + ":" + playOrLifeDestinationKey + ":";
  // The id must start with this pending effect's own prefix and have something after it. For a
  // pending id "e1", "e1:__playOrLifeDestination:life" gives "life", while an answer meant for
  // another effect, or the bare prefix, gives nullopt.
  if (targetId.size() <= prefix.size() || targetId.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  return targetId.substr(prefix.size());
}

}  // namespace zelk::engine::detail
