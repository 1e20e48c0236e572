/*
 * Carries out effects that draw cards, trash cards from a hand, and reveal hand cards, some of
 * which are then played. An executor reads the player's answers from the action's selectedTargets,
 * checks them against the hand and the effect's limits, and returns a new state; a refusal carries
 * an error together with the state as it was given. What must outlive one visit, such as counts,
 * picks and progress, travels on the returned pending effect. The trash helpers store how many
 * cards went, and later draws and per-card effects read that number, so the trash has to resolve
 * first.
 */
#include "engine/engine_effect_hand_draw.h"

#include <algorithm>
#include <map>

#include "engine/engine_effect_plan.h"
#include "engine/engine_rule_tally.h"
#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// Returned by remainingAmount when a trash has no upper limit. It is no card count:
// trashFromHandMaxSelectionCount answers such an effect with the number of available cards
// instead.
constexpr std::int64_t anyNumberRemaining = 1073741823;  // 2^30 - 1
// Caps the single draws in one call of drawUntilHandCount, so that its loop ends even where a draw
// leaves the hand no larger.
constexpr std::int64_t drawUntilHandCountLimit = 16;
// The highest cost, inclusive, at which the second revealed card is put into play as well: 4
// qualifies, 5 does not.
constexpr std::int64_t cheapPrintedCost = 4;
// From this many Characters on, playing a further revealed card waits until the action carries a
// replacement choice.
constexpr std::size_t effectHandDrawFullCharacterArea = 5;

const GamePlayer* effectHandDrawPlayerOrNull(const GameState& state, const std::string& playerId) {
  return findPlayer(state, playerId);
}

// A missing answer and an empty one look the same to callers, so neither counts as a choice.
std::string effectHandDrawAnswerUnder(const GameAction& action, const std::string& key) {
  const std::string* value = action.selectedTargets.find(key);
  return value ? *value : std::string();
}

bool drawLocked(const GameState& state, const std::string& playerId) {
  return containsId(state.ownEffectDrawLockedPlayerIds, playerId);
}

// Returns a copy, so the card stays usable after the state it was found in has been replaced.
std::optional<GameCard> cardWithId(const ImmutableList<GameCard>& cards, const std::string& id) {
  for (const auto& card : cards) {
    if (card.instanceId == id) return card;
  }
  return std::nullopt;
}

// Compares each id with those after it: for a, b, a the first a already finds its twin. Without
// this test one card could be counted twice towards a required number.
bool chosenIdsRepeat(const std::vector<std::string>& ids) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (std::find(ids.begin() + static_cast<std::ptrdiff_t>(i) + 1, ids.end(), ids[i]) != ids.end()) return true;
  }
  return false;
}

// The non-empty answer under the key, then those under the key followed by an integer,
// by that integer.
std::vector<std::string> answersUnderKeyAndNumbers(const GameAction& action, const std::string& key) {
  std::vector<std::string> ids;
  const std::string plain = effectHandDrawAnswerUnder(action, key);
  if (!plain.empty()) ids.push_back(plain);
  // Sorting by the parsed integer rather than the key text puts 2 before 10. With key "pick", the
  // answers pick10=c, pick2=b and pick=a come out as a, b, c. Being a multimap, it also keeps two
  // answers whose numbers are equal.
  std::multimap<std::int64_t, std::string> numbered;
  for (const auto& [answerKey, value] : action.selectedTargets) {
    // The length test leaves out the plain key, which was taken above and would otherwise be
    // listed twice.
    if (value.empty() || answerKey.size() <= key.size() || answerKey.rfind(key, 0) != 0) continue;
    // A longer key that merely begins with the same text belongs to another choice; it is passed
    // over unless the rest of it reads as an integer.
    if (const auto n = parseConditionInteger(std::string_view(answerKey).substr(key.size()))) {
      numbered.emplace(*n, value);
    }
  }
  for (const auto& [n, value] : numbered) ids.push_back(value);
  return ids;
}

// Puts the revealed cards on the pending effect with a marker that the reveal is still to be
// acknowledged. Earlier reveal picks and the resolved flag are cleared, so they cannot be taken
// for an answer to this reveal.
PendingEffect withInstantRevealAck(const PendingEffect& pending, const std::vector<GameCard>& cards) {
  return pending.copyWith({.revealedCards = ImmutableList<GameCard>(cards),
                           .revealedChoiceResolved = false,
                           .revealedSelectedCardIds = ImmutableList<std::string>{},
                           .storedSelectedTargets = pending.storedSelectedTargets.set("__instantRevealAck", "pending")});
}

// Builds an action without answers, used to test filters and to run derived effects that need no
// choice.
GameAction resolveActionOf(const std::string& playerId) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = playerId};
}

// How many cards the effect may still take, given its progress. An amount of 3 with progress 1
// leaves 2, and progress beyond the amount leaves 0. An amount of 0 that is not the unlimited
// trash counts as one card: 1 before progress, 0 after it.
std::int64_t remainingAmount(const PendingEffect& pending, const EffectDefinition& effect) {
  if (effect.type == EffectType::trashFromHand && effect.amount == 0 &&
      effect.selectionMode == EffectSelectionMode::upTo) {
    return anyNumberRemaining;
  }
  if (effect.amount > 0) return std::max<std::int64_t>(0, effect.amount - pending.resolutionProgress);
  return pending.resolutionProgress <= 0 ? 1 : 0;
}

// Tells whether a later effect scales with the trash made under sourceKey, either per card or per
// three cards. The whole key must match, so effects tied to a different trash are left alone.
bool isDirectTrashDependentKey(const std::string& key, const std::string& sourceKey) {
  return key == "perTrashCount:" + sourceKey || key == "perThreeTrashCount:" + sourceKey;
}

}  // namespace

// ---- Draws ----

std::string drawCardsTargetPlayerId(const GameState& state, const PendingEffect& pending,
                                    const EffectDefinition& definition) {
  return definition.target == EffectTarget::opponentHand ? state.otherPlayerId(pending.ownerPlayerId)
                                                         : pending.ownerPlayerId;
}

// A selection key starting with the prefix turns the amount into a rate per moved card. With
// amount 2 and a stored count of 3 under the rest of the key, the result is 6; other keys give the
// plain amount.
std::int64_t resolvedDrawCardsAmount(const PendingEffect& pending, const EffectDefinition& definition) {
  constexpr std::string_view prefix = "perMovedCount:";
  if (definition.selectionKey.rfind(prefix, 0) == 0) {
    const std::string key = definition.selectionKey.substr(prefix.size());
    return definition.amount * storedCount(pending, movedCardCountKey(key));
  }
  return definition.amount;
}

// The id offered for drawing this many cards. drawCountSelection parses the same form, so the two
// must change together.
std::string drawChoiceTargetId(const PendingEffect& pending, std::int64_t count) {
  return pending.id + ":draw:" + std::to_string(count);
}

// Reads the chosen count and holds it between 0 and what both the deck and the effect allow. With
// amount 3 and a deck of 2, answers for 0, 1 and 2 pass and 3 is refused. The pending id is part
// of the expected prefix, so an answer meant for another pending effect is refused too.
DrawCountSelection drawCountSelection(const GameState& state, const PendingEffect& pending,
                                      const EffectDefinition& definition, const GameAction& action) {
  const GamePlayer* owner = effectHandDrawPlayerOrNull(state, pending.ownerPlayerId);
  const auto deckSize = owner ? static_cast<std::int64_t>(owner->deck.size()) : 0;
  // Progress is subtracted only in upTo mode; a fixed draw that asks for a count starts from its
  // whole amount.
  const std::int64_t amount = definition.selectionMode == EffectSelectionMode::upTo
                                  ? std::max<std::int64_t>(0, definition.amount - pending.resolutionProgress)
                                  : definition.amount;
  const std::int64_t maximum = std::min(deckSize, amount);
  const std::string answer = effectHandDrawAnswerUnder(action, "drawCount");
  // With nothing left to draw and no answer there is no question to ask, so no error is raised.
  // Once one card could be drawn, silence is refused, and declining takes an explicit answer of 0.
  if (answer.empty() && maximum < 1) return {};
  const std::string prefix = pending.id + ":draw:";
  if (answer.rfind(prefix, 0) == 0) {
    const auto count = parseConditionInteger(std::string_view(answer).substr(prefix.size()));
    if (count && *count >= 0 && *count <= maximum) return {.count = *count};
  }
  return {.error = "Choose how many cards to draw."};
}

// Picks out the optional ability whose sole effect is a fixed draw, free of costs and not coming
// from Life. Its count question doubles as the question whether to use it, since a count of 0
// declines. If the activation answer is already stored, the player has decided and the count is
// not asked.
bool optionalFixedDrawUsesCountChoice(const PendingEffect& pending, const EffectDefinition& effect) {
  return effect.type == EffectType::drawCards && effect.selectionMode != EffectSelectionMode::upTo &&
         !pending.storedSelectedTargets.contains("__optionalActivation") && pending.ability.optional &&
         pending.sourceZone != "life" && pending.ability.costs.empty() && pending.ability.effects.size() == 1 &&
         effectsForPendingStep(pending).size() == 1;
}

EffectExecution drawCardsEffect(const GameState& state, const PendingEffect& pending,
                                const EffectDefinition& definition, const GameAction& action) {
  const std::string target = drawCardsTargetPlayerId(state, pending, definition);
  // The lock stops only draws that the effect's owner makes; an opponent made to draw is not held
  // back by it here. The test precedes the count question, so a locked player is not asked for a
  // number that could have no effect.
  if (target == pending.ownerPlayerId && drawLocked(state, target)) return EffectExecution{.state = state};
  if (definition.selectionMode == EffectSelectionMode::upTo || optionalFixedDrawUsesCountChoice(pending, definition)) {
    const DrawCountSelection selection = drawCountSelection(state, pending, definition, action);
    if (selection.error) return EffectExecution{.state = state, .error = selection.error};
    if (selection.count > 0) return EffectExecution{.state = drawCards(state, target, selection.count)};
    return EffectExecution{.state = state};
  }
  // A fixed draw goes to drawCards without being trimmed to the deck here. A rate multiplied by a
  // stored count of 0 gives 0, and the step then ends with the state unchanged.
  const std::int64_t amount = resolvedDrawCardsAmount(pending, definition);
  if (amount > 0) return EffectExecution{.state = drawCards(state, target, amount)};
  return EffectExecution{.state = state};
}

// Draws one card at a time until the hand reaches handSize: a hand of 3 with handSize 5 takes two
// draws. A hand already that large, an empty deck or an unknown player ends it without an error.
GameState drawUntilHandCount(const GameState& state, const std::string& playerId, std::int64_t handSize) {
  GameState current = state;
  for (std::int64_t drawn = 0; drawn < drawUntilHandCountLimit; ++drawn) {
    // The player is looked up again on each pass because every draw yields a new state; a pointer
    // into the previous one would show the old hand.
    const GamePlayer* player = effectHandDrawPlayerOrNull(current, playerId);
    if (!player || static_cast<std::int64_t>(player->hand.size()) >= handSize || player->deck.empty()) break;
    current = drawCards(current, playerId, 1);
  }
  return current;
}

EffectExecution returnHandToDeckAndDrawSameCountEffect(const GameState& state, const PendingEffect& pending,
                                                       const EffectDefinition& definition) {
  const std::string playerId = definition.target == EffectTarget::opponentHand
                                   ? state.otherPlayerId(pending.ownerPlayerId)
                                   : pending.ownerPlayerId;
  const GamePlayer* player = effectHandDrawPlayerOrNull(state, playerId);
  // An empty hand ends the effect before the deck is shuffled or the seed moves on.
  if (!player || player->hand.empty()) return EffectExecution{.state = state};
  // A projected state may get its result from a helper of its own; when that gives none, the
  // ordinary shuffle and draw below run.
  if (isPublicProjectionState(state)) {
    if (auto projected = returnHandToDeckAndDrawPublicProjection(state, *player, definition)) return *projected;
  }
  const auto handSize = static_cast<std::int64_t>(player->hand.size());
  const auto deckSize = static_cast<std::int64_t>(player->deck.size());
  // The seed is derived from the state and the pile sizes, so the same state gives the same
  // shuffle again. The state then stores a further seed, which keeps the next shuffle from
  // starting at this one.
  const std::int64_t seed = nextSeed(state.seedState, handSize + deckSize + 43);
  std::vector<GameCard> pile = player->deck.vector();
  pile.insert(pile.end(), player->hand.begin(), player->hand.end());
  const auto pileSize = static_cast<std::int64_t>(pile.size());
  const GamePlayer returned = player->copyWith(
      {.deck = shuffle(ImmutableList<GameCard>(std::move(pile)), seed), .hand = ImmutableList<GameCard>{}});
  const GameState shuffled = state.copyWith({.players = replacePlayer(state.players, returned),
                                             .seedState = nextSeed(seed, pileSize + 1)});
  // The hand size was taken before the hand was emptied, as the same count could not be read
  // afterwards. An amount below 1 means that size: a hand of 4 with amount 0 draws 4, while amount
  // 5 draws 5.
  const std::int64_t amount = definition.amount < 1 ? handSize : definition.amount;
  return EffectExecution{.state = drawCards(shuffled, playerId, amount)};
}

// Counts the owner's matching Characters, draws that many cards, then queues a trash of equally
// many as an ability of its own. Because the draw comes first, the newly drawn cards can be among
// those trashed. With no match, neither part happens.
EffectExecution drawAndTrashCardsForEachMatchingOwnCharacterEffect(const GameState& state,
                                                                   const PendingEffect& pending,
                                                                   const EffectDefinition& definition) {
  const GamePlayer* owner = effectHandDrawPlayerOrNull(state, pending.ownerPlayerId);
  if (!owner) return EffectExecution{.state = state};
  const GameAction probe = resolveActionOf(pending.ownerPlayerId);
  const auto count = std::count_if(owner->characters.begin(), owner->characters.end(), [&](const BoardCard& card) {
    return boardMatchesFilter(state, card, definition.filter, probe, pending.ownerPlayerId,
                              pending.sourceCard.instanceId);
  });
  if (count == 0) return EffectExecution{.state = state};
  const GameState drawn = drawCards(state, pending.ownerPlayerId, count);
  // The number is written into the queued trash here, so Characters that leave the board before it
  // resolves do not alter how many cards are owed.
  const AbilityDefinition trash{
      .key = pending.ability.key + ":trash-same-count",
      .window = pending.ability.window,
      .effects = {EffectDefinition({.type = EffectType::trashFromHand, .target = EffectTarget::ownHand,
                                    .amount = count, .selectionKey = "sameCountTrash",
                                    .selectionMode = EffectSelectionMode::exact})},
      .resolutionMode = AbilityResolutionMode::queued,
  };
  return EffectExecution{.state = queueExplicitAbility(drawn, trash, pending.ownerPlayerId, pending.sourceCard,
                                                       pending.sourceZone, {.forcePending = true})};
}

// Draws nothing itself; it notes on the pending effect a number of cards owed, which
// applyPendingDralvoLeaderHandTrashDraw reads. trashHandCardsByEffect may have noted the draw for
// the same trash already, and then the count is covered and nothing is added.
EffectExecution drawCardsEqualToLastTrashedByEffect(const GameState& state, const PendingEffect& pending) {
  const std::int64_t trashed = storedCount(pending, "lastHandTrashCount");
  if (trashed < 1 || !dralvoLeaderHandTrashDrawEligible(state, pending, pending.ownerPlayerId)) {
    return EffectExecution{.state = state};
  }
  const std::int64_t owed = storedCount(pending, "__dralvoLeaderHandTrashDrawCount");
  if (owed >= trashed) return EffectExecution{.state = state};
  return EffectExecution{.state = state,
                         .pendingEffect = pendingWithDralvoLeaderHandTrashDrawCount(pending, trashed - owed)};
}

// ---- The leader hand-trash draw ----

bool dralvoLeaderHandTrashDrawEligibleForSource(const GameState& state, const std::string& playerId,
                                                const std::string& sourcePublicId,
                                                const std::string& trashingPlayerId) {
  // Only cards that the player trashes from their own hand count; a trash by the other player ends
  // the test at once.
  if (trashingPlayerId != playerId) return false;
  const GamePlayer* player = effectHandDrawPlayerOrNull(state, playerId);
  if (!player || player->leader.card.publicId != leaderHandTrashDrawLeaderId) return false;
  // Both definitions are confirmed to exist before cardDefinition is asked for them below. An
  // unknown source or Leader card simply makes the draw ineligible.
  if (!state.cardDefinitions.contains(sourcePublicId) || !state.cardDefinitions.contains(player->leader.card.publicId)) {
    return false;
  }
  // The affiliation is the Leader's printed type, so a Leader printing none feeds no draw.
  const ImmutableList<std::string>& affiliation = cardDefinition(state, player->leader.card.publicId).types;
  const bool eligible = includesNormalized(cardDefinition(state, sourcePublicId).types, affiliation);
  // The rule is noted only after each test has passed, so a near miss does not register as a use
  // of it.
  if (eligible) noteCardRuleReached(leaderHandTrashDrawLeaderId);
  return eligible;
}

bool dralvoLeaderHandTrashDrawEligible(const GameState& state, const PendingEffect& pending,
                                       const std::string& trashingPlayerId) {
  return dralvoLeaderHandTrashDrawEligibleForSource(state, pending.ownerPlayerId, pending.sourceCard.publicId,
                                                    trashingPlayerId);
}

// The form for callers that have a source card but no pending effect: it draws at once instead of
// storing a number owed. A count below 1, a locked player or an ineligible source returns the
// state untouched.
GameState applyDralvoLeaderHandTrashDrawForSource(const GameState& state, std::int64_t count,
                                                  const std::string& playerId, const std::string& sourcePublicId,
                                                  const std::string& trashingPlayerId) {
  if (count < 1 || drawLocked(state, playerId) ||
      !dralvoLeaderHandTrashDrawEligibleForSource(state, playerId, sourcePublicId, trashingPlayerId)) {
    return state;
  }
  return drawCards(state, playerId, count);
}

// Draws the number stored on the pending effect, unless the owner is locked. Eligibility was
// tested when the number was stored and is not tested again. Only a state is returned, so the
// stored number stays where it is, and a second call with the same pending effect would draw
// again.
GameState applyPendingDralvoLeaderHandTrashDraw(const GameState& state, const PendingEffect& pending) {
  const std::int64_t owed = storedCount(pending, "__dralvoLeaderHandTrashDrawCount");
  if (owed < 1 || drawLocked(state, pending.ownerPlayerId)) return state;
  return drawCards(state, pending.ownerPlayerId, owed);
}

// ---- Trashing from a hand ----

std::string handTargetPlayerIdForEffect(const GameState& state, const PendingEffect& pending,
                                        const EffectDefinition& effect) {
  // An effect aimed at an opponent's Leader or Characters also reaches into that opponent's hand.
  // Targets not listed, none among them, fall to the effect's owner, so a new opponent target must
  // be added here to reach the right hand.
  switch (effect.target) {
    case EffectTarget::opponentHand:
    case EffectTarget::opponentLeader:
    case EffectTarget::opponentCharacter:
    case EffectTarget::opponentLeaderOrCharacter:
    case EffectTarget::allOpponentCharacters: return state.otherPlayerId(pending.ownerPlayerId);
    default: return pending.ownerPlayerId;
  }
}

// Lists the hand cards that match the filter, in hand order. The filter is tried with an empty
// action, so the player's current answers cannot change which cards are legal.
std::vector<GameCard> trashFromHandTargets(const GameState& state, const std::string& playerId,
                                           const EffectDefinition& definition) {
  std::vector<GameCard> targets;
  const GamePlayer* player = effectHandDrawPlayerOrNull(state, playerId);
  if (!player) return targets;
  for (const auto& card : player->hand) {
    if (definitionMatchesFilter(state, card, definition.filter, emptyAction())) targets.push_back(card);
  }
  return targets;
}

// An amount of 0 has two meanings: together with upTo it allows any number of cards, while in the
// exact mode it is treated as a single card.
bool trashFromHandIsAnyNumber(const EffectDefinition& effect) {
  return effect.type == EffectType::trashFromHand && effect.amount == 0 &&
         effect.selectionMode == EffectSelectionMode::upTo;
}

std::int64_t remainingTrashFromHandAmount(const GameState&, const PendingEffect& pending,
                                          const EffectDefinition& effect) {
  return remainingAmount(pending, effect);
}

// Names the answer slots, one per card. With key "t" and count 2, an effect of amount 2 gets t1
// and t2, while one of amount 1 uses plain t. A count of 0 still yields one slot.
// selectedTrashFromHandIds reads both forms, so the naming has to stay in step with it.
std::vector<std::string> trashFromHandSelectionKeys(const EffectDefinition& definition, std::int64_t count) {
  if (definition.type == EffectType::trashFromHand && (trashFromHandIsAnyNumber(definition) || definition.amount > 1)) {
    std::vector<std::string> keys;
    for (std::int64_t n = 1; n <= std::max<std::int64_t>(count, 1); ++n) {
      keys.push_back(definition.selectionKey + std::to_string(n));
    }
    return keys;
  }
  return {definition.selectionKey};
}

// The number owed shrinks to what the hand can supply: with 3 to trash and two legal cards the
// minimum is 2, so a short hand does not block the effect.
std::int64_t trashFromHandMinSelectionCount(const PendingEffect& pending, const EffectDefinition& definition,
                                            std::int64_t available) {
  if (definition.selectionMode == EffectSelectionMode::upTo) return 0;
  return std::min(remainingAmount(pending, definition), available);
}

std::int64_t trashFromHandMaxSelectionCount(const PendingEffect& pending, const EffectDefinition& definition,
                                            std::int64_t available) {
  if (trashFromHandIsAnyNumber(definition)) return available;
  const std::int64_t remaining = remainingAmount(pending, definition);
  // An exact-or-pass effect cannot be met in part. With 2 needed and one legal card the maximum is
  // 0, which leaves passing as the only choice.
  if (definition.exactOrEmptySelection && available < remaining) return 0;
  return std::min(remaining, available);
}

std::vector<std::string> selectedTrashFromHandIds(const PendingEffect& pending, const EffectDefinition& definition,
                                                  const GameAction& action) {
  const bool anyNumber = trashFromHandIsAnyNumber(definition);
  const std::int64_t remaining = remainingAmount(pending, definition);
  if (!anyNumber && remaining < 1) return {};
  std::vector<std::string> ids = answersUnderKeyAndNumbers(action, definition.selectionKey);
  // Answers beyond the number still owed are dropped from the end: three answers with 2 remaining
  // keep the first two. An effect without a limit keeps them all.
  if (!anyNumber && static_cast<std::int64_t>(ids.size()) > remaining) ids.resize(static_cast<std::size_t>(remaining));
  return ids;
}

std::int64_t selectedTrashFromHandCount(const GameState&, const PendingEffect& pending, const EffectDefinition& effect,
                                        const GameAction& action) {
  return static_cast<std::int64_t>(selectedTrashFromHandIds(pending, effect, action).size());
}

bool trashFromHandUsesStagedKeys(const EffectDefinition& effect) { return effect.type == EffectType::trashFromHand; }

// Allows a non-empty answer below the minimum, such as one card when three are owed. Exact-or-pass
// effects are left out, since for them a part answer is neither of the two choices.
bool trashFromHandAllowsPartialSubmission(const EffectDefinition& effect) {
  return effect.type == EffectType::trashFromHand && !effect.exactOrEmptySelection;
}

std::string trashFromHandCountKey(const std::string& selectionKey) { return "__trashCount:" + selectionKey; }

// Returns the answers uncut, unlike selectedTrashFromHandIds, because trashHandUntilCountEffect
// compares their number with the exact excess and must see a surplus.
std::vector<std::string> selectedTrashHandUntilCountIds(const EffectDefinition& definition, const GameAction& action) {
  return answersUnderKeyAndNumbers(action, definition.selectionKey);
}

EffectExecution trashFromHandEffect(const GameState& state, const PendingEffect& pending,
                                    const EffectDefinition& definition, const GameAction& action) {
  const std::string playerId = handTargetPlayerIdForEffect(state, pending, definition);
  const std::vector<GameCard> legal = trashFromHandTargets(state, playerId, definition);
  std::vector<std::string> legalIds;
  for (const auto& card : legal) {
    // Each instance id is listed once, so that the available count, and the limits taken from it,
    // reflect distinct cards.
    if (!containsId(legalIds, card.instanceId)) legalIds.push_back(card.instanceId);
  }
  const auto available = static_cast<std::int64_t>(legalIds.size());
  const std::int64_t minimum = trashFromHandMinSelectionCount(pending, definition, available);
  const std::int64_t maximum = trashFromHandMaxSelectionCount(pending, definition, available);
  const std::vector<std::string> ids = selectedTrashFromHandIds(pending, definition, action);
  // No answer is a pass, and it is accepted only when the minimum is 0: for upTo effects, for a
  // hand without legal cards, or when nothing is left to trash.
  if (ids.empty()) {
    if (minimum < 1) return EffectExecution{.state = state};
    return EffectExecution{.state = state, .error = "Choose hand cards to trash."};
  }
  if (chosenIdsRepeat(ids)) return EffectExecution{.state = state, .error = "Choose distinct hand cards."};
  const auto count = static_cast<std::int64_t>(ids.size());
  const std::int64_t remaining = remainingTrashFromHandAmount(state, pending, definition);
  // Having got past the empty case, an exact-or-pass effect must receive the whole remaining
  // number; with 2 remaining, one card is refused.
  if (definition.exactOrEmptySelection && count != remaining) {
    return EffectExecution{.state = state,
                           .error = "Choose exactly " + std::to_string(remaining) + " hand cards to trash or pass."};
  }
  if (count < minimum && !trashFromHandAllowsPartialSubmission(definition)) {
    return EffectExecution{.state = state, .error = "Choose more hand cards to trash."};
  }
  if (count > maximum) return EffectExecution{.state = state, .error = "Choose fewer hand cards to trash."};
  // The ids are checked against the legal list before the first card moves, so a wrong id changes
  // nothing.
  for (const auto& id : ids) {
    if (!containsId(legalIds, id)) {
      return EffectExecution{.state = state, .error = "The chosen hand card does not match this effect."};
    }
  }
  // The selection key goes along so that the count is also kept under this effect's own key, where
  // later effects that scale with it can find it.
  return trashHandCardsByEffect(state, pending, ids, playerId,
                                {.movedCountSelectionKey = definition.selectionKey, .recordLastHandTrashCount = true});
}

// Takes each matching hand card without asking. An empty list ends the step before any count is
// stored, so no trash of 0 cards is recorded.
EffectExecution trashAllCardsFromHandEffect(const GameState& state, const PendingEffect& pending,
                                            const EffectDefinition& definition) {
  const std::string playerId = handTargetPlayerIdForEffect(state, pending, definition);
  std::vector<std::string> ids;
  for (const auto& card : trashFromHandTargets(state, playerId, definition)) ids.push_back(card.instanceId);
  if (ids.empty()) return EffectExecution{.state = state};
  return trashHandCardsByEffect(state, pending, ids, playerId, {.recordLastHandTrashCount = true});
}

EffectExecution trashHandUntilCountEffect(const GameState& state, const PendingEffect& pending,
                                          const EffectDefinition& definition, const GameAction& action) {
  const std::string playerId = handTargetPlayerIdForEffect(state, pending, definition);
  const GamePlayer* player = effectHandDrawPlayerOrNull(state, playerId);
  if (!player) return EffectExecution{.state = state};
  // The hand is brought down to the amount: 7 cards with amount 5 leave an excess of 2, and
  // exactly two ids must be given. A hand at or under the amount finishes without a question.
  const std::int64_t excess = static_cast<std::int64_t>(player->hand.size()) - definition.amount;
  if (excess < 1) return EffectExecution{.state = state};
  const std::vector<std::string> ids = selectedTrashHandUntilCountIds(definition, action);
  if (static_cast<std::int64_t>(ids.size()) != excess) {
    return EffectExecution{.state = state,
                           .error = "Choose exactly " + std::to_string(excess) + " hand cards to trash."};
  }
  if (chosenIdsRepeat(ids)) return EffectExecution{.state = state, .error = "Choose distinct hand cards."};
  for (const auto& id : ids) {
    const auto card = cardWithId(player->hand, id);
    if (!card || !definitionMatchesFilter(state, *card, definition.filter, emptyAction(), pending.ownerPlayerId)) {
      return EffectExecution{.state = state, .error = "The chosen hand card is not valid."};
    }
  }
  return trashHandCardsByEffect(state, pending, ids, playerId);
}

// Moves the given cards to the trash as one unit. The work is done on a running copy, and a
// missing card or a refused move returns the original state, so a list that fails halfway leaves
// no cards trashed. Callers check the choice beforehand; this checks only that each card is in the
// hand.
EffectExecution trashHandCardsByEffect(const GameState& state, const PendingEffect& pending,
                                       const std::vector<std::string>& cardIds, const std::string& playerId,
                                       const HandTrashOptions& options) {
  GameState current = state;
  for (const auto& id : cardIds) {
    // The hand is read afresh for each card, since the move before it replaced the state. A
    // repeated id would fail here, its card having left the hand.
    const GamePlayer* player = effectHandDrawPlayerOrNull(current, playerId);
    const auto card = player ? cardWithId(player->hand, id) : std::nullopt;
    if (!card) return EffectExecution{.state = state, .error = "The chosen hand card is not available."};
    const CardZoneMoveResult moved =
        applyCardZoneMove(current, *card, CardZoneMoveDestination::trash, playerId, CardZoneMoveSource::hand,
                          {.effectOwnerPlayerId = pending.ownerPlayerId});
    if (moved.error) return EffectExecution{.state = state, .error = moved.error};
    current = moved.state;
  }
  const auto count = static_cast<std::int64_t>(cardIds.size());
  // Reported once with the full count after the last move, so three cards trashed by one effect
  // make one occurrence of three rather than three of one.
  current = queueHandTrashedByEffectOrDefer(current, playerId, count);
  if (!options.recordLastHandTrashCount) return EffectExecution{.state = current};
  PendingEffect updated =
      pending.copyWith({.storedSelectedTargets = pending.storedSelectedTargets.set("lastHandTrashCount",
                                                                                   std::to_string(count))});
  if (options.movedCountSelectionKey) updated = pendingWithMovedCardCount(updated, *options.movedCountSelectionKey, count);
  // Tested against the player whose hand was trashed, so the Leader draw is stored only when the
  // effect's owner trashed their own cards.
  if (dralvoLeaderHandTrashDrawEligible(current, updated, playerId)) {
    updated = pendingWithDralvoLeaderHandTrashDrawCount(updated, count);
  }
  return EffectExecution{.state = current, .pendingEffect = updated};
}

// Turns an effect that scales with a trash into one with a fixed amount, so that it can run
// without the pending step it came from. The result is a copy with many optional parts reset; the
// type, target and filter stay as they were.
EffectDefinition directTrashCountEffect(const EffectDefinition& definition, std::int64_t count) {
  EffectDefinition derived = definition;
  const bool perThree = definition.selectionKey.rfind("perThreeTrashCount:", 0) == 0;
  // Integer division drops an incomplete group of three. With 7 cards trashed and an amount of
  // 2000, the per-three form gives 2 x 2000 = 4000 and the per-card form 7 x 2000 = 14000.
  derived.amount = (perThree ? count / 3 : count) * definition.amount;
  // The changed key no longer matches isDirectTrashDependentKey, so the finished amount cannot be
  // taken for a rate and multiplied again.
  derived.selectionKey = "__directHandTrash:" + definition.selectionKey;
  derived.requiresDonSelection = false;
  derived.exactOrEmptySelection = false;
  derived.revealSelectedLookedCards = true;
  // Derived effects may come from different later steps; giving them the same step number lets
  // them resolve together.
  derived.resolutionStep = 0;
  derived.modifierKind = EffectModifierKind::none;
  derived.modifierOperation = EffectModifierOperation::none;
  derived.modifierValueSource = EffectModifierValueSource::fixed;
  derived.modifierDuration = definition.powerDuration;
  derived.replacementCauses = {};
  derived.replacementAction = EffectReplacementAction::none;
  derived.replacementMandatory = false;
  derived.replacementCostFilter = EffectFilter{};
  derived.scheduleTiming = EffectScheduleTiming::none;
  derived.scheduleAction = EffectScheduleAction::none;
  derived.restrictionAction = EffectRestrictionAction::none;
  derived.restrictionCause = EffectRestrictionCause::none;
  derived.restrictionDuration = EffectRestrictionDuration::none;
  derived.restrictionSourceFilter = EffectFilter{};
  derived.boardMoveKind = EffectBoardMoveKind::none;
  derived.boardMoveLifeFaceUp = false;
  derived.cardStateAction = EffectCardStateAction::none;
  derived.cardStateSubject = EffectCardStateSubject::none;
  derived.playSource = EffectPlaySource::none;
  derived.playCardType = EffectPlayCardType::none;
  derived.playAction = EffectPlayAction::none;
  return derived;
}

// Applies the effects that depend on a hand trash right away, when the action asks for it and they
// need no further choice. If a condition fails, the pending effect and state come back as they
// were, leaving those effects to their own steps. An error from running them also returns both
// unchanged.
DirectTrashApplication applyDirectTrashCountEffects(const GameState& state, const PendingEffect& pending,
                                                    const GameAction& action, std::int64_t trashedCount) {
  const DirectTrashApplication unchanged{.pending = pending, .state = state};
  if (trashedCount < 1 || effectHandDrawAnswerUnder(action, "__directHandTrash") != "true") return unchanged;
  const auto trash = singleActiveEffectForPendingStep(state, pending);
  if (!trash || trash->type != EffectType::trashFromHand) return unchanged;
  std::vector<EffectDefinition> derived;
  for (const auto& effect : pending.ability.effects) {
    // Only steps after the trash qualify; an effect in the same step or an earlier one does not
    // wait on this count.
    if (effect.resolutionStep > trash->resolutionStep &&
        isDirectTrashDependentKey(effect.selectionKey, trash->selectionKey)) {
      derived.push_back(directTrashCountEffect(effect, trashedCount));
    }
  }
  if (derived.empty()) return unchanged;
  const AbilityDefinition ability{.key = pending.ability.key + ":directHandTrash",
                                  .window = pending.ability.window,
                                  .effects = ImmutableList<EffectDefinition>(std::move(derived)),
                                  .resolutionMode = AbilityResolutionMode::queued};
  // A separate pending effect carries the derived effects, with its costs marked paid so that they
  // are not charged a second time. The stored answers come along because the derived effects may
  // refer to earlier choices.
  const PendingEffect direct{.id = pending.id + ":directHandTrash",
                             .ownerPlayerId = pending.ownerPlayerId,
                             .resolverPlayerId = pending.resolverPlayerId,
                             .sourceCard = pending.sourceCard,
                             .sourceZone = pending.sourceZone == "life" ? "effect" : pending.sourceZone,
                             .ability = ability,
                             .costsPaid = true,
                             .storedSelectedTargets = pending.storedSelectedTargets,
                             .afterResolutionEventActivatorId = pending.afterResolutionEventActivatorId};
  // A derived effect that still needs a decision cannot run here, as the action used below holds
  // no answers.
  if (!pendingStepCanAutoResolve(state, direct)) return unchanged;
  const EffectExecution execution = executeEffects(state, direct, resolveActionOf(pending.resolverPlayerId));
  if (execution.error) return DirectTrashApplication{.error = execution.error, .pending = pending, .state = state};
  // Adds to the count already applied instead of replacing it: 2 from an earlier visit and 1 now
  // store 3. The sum shows how much of the trash has already had its effect.
  const std::string appliedKey = trashAppliedCountKey(trash->selectionKey);
  const PendingEffect applied = pending.copyWith(
      {.storedSelectedTargets = pending.storedSelectedTargets.set(
           appliedKey, std::to_string(storedCount(pending, appliedKey) + trashedCount))});
  return DirectTrashApplication{.pending = applied, .state = execution.state};
}

// Finds whose hand a choice is made from. Choices outside the hand zone give no player; hand
// choices that no effect claims fall back to the effect's owner.
std::optional<std::string> handChoiceTargetPlayerId(const GameState& state, const PendingEffect& pending,
                                                    PendingEffectChoiceZone zone, const std::string& selectionKey) {
  if (zone != PendingEffectChoiceZone::hand) return std::nullopt;
  // A replacement trash pays for a card that may belong to someone other than the effect's owner,
  // so the stored replacement owner takes precedence.
  if (isKoReplacementHandTrashSelectionKey(selectionKey)) {
    const std::string* owner = pending.storedSelectedTargets.find("__koReplacementOwner");
    return owner ? *owner : pending.ownerPlayerId;
  }
  for (const auto& effect : activeEffectsForPendingStep(state, pending)) {
    // These kinds ask for several cards under numbered keys, so for key "t" the slot t2 belongs to
    // them too. For other kinds only the exact key counts, which keeps a similar key of another
    // effect from being claimed.
    const bool numberedKeys = effect.type == EffectType::trashFromHand ||
                              effect.type == EffectType::trashHandUntilCount ||
                              (zoneMoveIsHandPlacementChoice(effect) && effect.selectionAmount >= 2);
    const bool concerns = effect.selectionKey == selectionKey ||
                          (numberedKeys && selectionKey.size() > effect.selectionKey.size() &&
                           selectionKey.rfind(effect.selectionKey, 0) == 0 &&
                           parseConditionInteger(std::string_view(selectionKey).substr(effect.selectionKey.size())));
    if (!concerns) continue;
    const bool handZoneMove = effect.type == EffectType::zoneMoveEffect &&
                              (effect.zoneMoveSource == EffectZoneMoveSource::hand ||
                               effect.zoneMoveSource == EffectZoneMoveSource::handOrTrash);
    const bool handPlay = playFromZoneSourceIncludesHand(effect);
    if (effect.type == EffectType::trashFromHand || effect.type == EffectType::trashHandUntilCount || handZoneMove ||
        handPlay || effect.type == EffectType::playOrAddLifeFromZone) {
      return handTargetPlayerIdForEffect(state, pending, effect);
    }
  }
  return pending.ownerPlayerId;
}

// ---- Hand reveals ----

std::optional<std::string> hiddenHandTargetPlayerId(const GameState& state, const PendingEffect& pending,
                                                    const EffectDefinition& definition) {
  if (definition.target == EffectTarget::ownHand) return pending.ownerPlayerId;
  // A reveal without a stated target is read as the opponent's hand. Targets that are not hands
  // give no player, and the caller reports that as an error.
  if (definition.target == EffectTarget::opponentHand || definition.target == EffectTarget::none) {
    return state.otherPlayerId(pending.ownerPlayerId);
  }
  return std::nullopt;
}

// Picks random cards by shuffling a copy of the hand and taking the front of it, so the hand's own
// order does not change. The amount is held between 0 and the hand size: 3 asked from a hand of 2
// gives 2. With nothing to pick, the seed stays as it was.
RandomHandCards selectRandomHiddenHandCards(const GameState& state, const std::string& playerId,
                                            std::int64_t amount) {
  const GamePlayer* player = effectHandDrawPlayerOrNull(state, playerId);
  const auto handSize = player ? static_cast<std::int64_t>(player->hand.size()) : 0;
  const std::int64_t count = std::clamp<std::int64_t>(amount, 0, handSize);
  if (count < 1) return {.state = state};
  const std::int64_t seed = nextSeed(state.seedState, amount + handSize + 53);
  const ImmutableList<GameCard> shuffled = shuffle(player->hand, seed);
  std::vector<GameCard> cards(shuffled.begin(), shuffled.begin() + static_cast<std::ptrdiff_t>(count));
  return {.cards = std::move(cards), .state = state.copyWith({.seedState = nextSeed(seed, count + 97)})};
}

EffectExecution revealRandomCardsFromHandEffect(const GameState& state, const PendingEffect& pending,
                                                const EffectDefinition& definition) {
  const auto playerId = hiddenHandTargetPlayerId(state, pending, definition);
  if (!playerId) return EffectExecution{.state = state, .error = "This effect does not target a hidden hand."};
  RandomHandCards random = selectRandomHiddenHandCards(state, *playerId, definition.amount);
  // An empty hand is no failure. The key is still written, so the step leaves an entry behind even
  // when no card was shown.
  if (random.cards.empty()) {
    return EffectExecution{
        .state = random.state,
        .pendingEffect = pending.copyWith(
            {.storedSelectedTargets = pending.storedSelectedTargets.set(definition.selectionKey, "")})};
  }
  std::string names;
  std::string ids;
  for (const auto& card : random.cards) {
    names += (names.empty() ? "" : ", ") + cardDefinition(state, card.publicId).name;
    ids += (ids.empty() ? "" : ",") + card.instanceId;
  }
  const GamePlayer* player = effectHandDrawPlayerOrNull(state, *playerId);
  // The log line is written before the cards move. It builds on the random pick's state, which
  // carries the advanced seed; starting from the original state would let the next random pick
  // repeat this one.
  GameState current = random.state.copyWith(
      {.eventLog = appendLog(random.state.eventLog, "Revealed " + names + " from " + player->displayName + "'s hand.")});
  // Stays unset when the effect names no destination, and the revealed cards then remain in the
  // hand.
  std::optional<CardZoneMoveDestination> destination;
  CardZoneMoveOptions options{.effectOwnerPlayerId = pending.ownerPlayerId};
  switch (definition.selectedDestination) {
    case EffectCardDestination::none: break;
    case EffectCardDestination::hand: destination = CardZoneMoveDestination::hand; break;
    case EffectCardDestination::trash: destination = CardZoneMoveDestination::trash; break;
    case EffectCardDestination::topDeck: destination = CardZoneMoveDestination::topDeck; break;
    case EffectCardDestination::bottomDeck: destination = CardZoneMoveDestination::bottomDeck; break;
    case EffectCardDestination::field:
      destination = CardZoneMoveDestination::fieldCharacter;
      options.triggersOnPlay = true;
      options.grantsPrintedRush = true;
      break;
    case EffectCardDestination::life: destination = CardZoneMoveDestination::lifeTop; break;
  }
  if (destination) {
    for (const auto& card : random.cards) {
      const CardZoneMoveResult moved =
          applyCardZoneMove(current, card, *destination, *playerId, CardZoneMoveSource::hand, options);
      // One refused move abandons the whole reveal: the original state is returned, without the
      // log line, the seed change or the moves already made.
      if (moved.error) return EffectExecution{.state = state, .error = moved.error};
      current = moved.state;
    }
  }
  PendingEffect updated =
      pending.copyWith({.storedSelectedTargets = pending.storedSelectedTargets.set(definition.selectionKey, ids)});
  // When the opponent's hand is shown, the effect's owner becomes the resolver, so the
  // acknowledgement of the reveal falls to the player who made it.
  if (definition.target == EffectTarget::opponentHand) {
    updated = updated.copyWith({.resolverPlayerId = pending.ownerPlayerId});
  }
  return EffectExecution{.state = current, .pendingEffect = withInstantRevealAck(updated, random.cards)};
}

std::vector<std::string> revealedHandPlaySelectionKeys(const EffectDefinition& definition) {
  return lookedDeckPacketSelectionKeys(definition.selectionKey, definition.selectionAmount);
}

// Collects the revealed picks in the order of their keys and leaves out empty ones, so the size of
// the result is the number of cards actually picked.
OrderedMap<std::string, std::string> revealedHandPlayStoredSelections(const PendingEffect& pending,
                                                                      const EffectDefinition& effect) {
  OrderedMap<std::string, std::string> stored;
  for (const auto& key : revealedHandPlaySelectionKeys(effect)) {
    const std::string* value = pending.storedSelectedTargets.find(key);
    if (value && !value->empty()) stored = stored.set(key, *value);
  }
  return stored;
}

// Gives the keys of the cards to play, in playing order. A single pick plays alone. Of two, the
// chosen one comes first and the other follows only if its cost is 4 or less: beside a chosen card
// of cost 7, a card of cost 4 is played and one of cost 5 stays in hand. Without a valid choice
// the order is empty.
std::vector<std::string> revealedHandPlayOrderSelectionKeys(const GameState& state, const PendingEffect& pending,
                                                            const EffectDefinition& effect) {
  const auto stored = revealedHandPlayStoredSelections(pending, effect);
  if (stored.empty()) return {};
  const auto& entries = stored.entries();
  if (entries.size() == 1) return {entries.front().first};
  const std::string* active = pending.storedSelectedTargets.find("__activePairCard");
  if (!active || active->empty()) return {};
  std::size_t activeIndex = entries.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].second == *active) activeIndex = i;
  }
  if (activeIndex == entries.size()) return {};
  std::vector<std::string> order{entries[activeIndex].first};
  const GamePlayer* owner = effectHandDrawPlayerOrNull(state, pending.ownerPlayerId);
  for (std::size_t i = 0; i < entries.size() && owner; ++i) {
    if (i == activeIndex) continue;
    // Only the other card is looked up in the hand. The chosen card may already have been played
    // on an earlier visit, and the order must come out the same then, because the stored progress
    // is an index into it.
    const auto other = cardWithId(owner->hand, entries[i].second);
    if (other && cardDefinition(state, other->publicId).cost <= cheapPrintedCost) order.push_back(entries[i].first);
    break;
  }
  return order;
}

// Lists the owner's hand cards that may be revealed: Characters that match the filter, judged with
// the answers stored so far.
std::vector<PendingEffectTargetView> revealedHandPlayChoiceTargets(const GameState& state,
                                                                   const PendingEffect& pending,
                                                                   const EffectDefinition& effect) {
  std::vector<PendingEffectTargetView> targets;
  const GamePlayer* owner = effectHandDrawPlayerOrNull(state, pending.ownerPlayerId);
  if (!owner) return targets;
  const GameAction probe = probeAction(pending.ownerPlayerId, pending.storedSelectedTargets);
  for (const auto& card : owner->hand) {
    const CardDefinition& definition = cardDefinition(state, card.publicId);
    if (definition.type != CardType::character) continue;
    if (!definitionMatchesFilter(state, card, effect.filter, probe, pending.ownerPlayerId)) continue;
    targets.push_back(PendingEffectTargetView{.instanceId = card.instanceId, .ownerPlayerId = pending.ownerPlayerId,
                                              .label = definition.name});
  }
  return targets;
}

// Works in three stages that may span several visits: reveal up to the allowed number, name the
// card to play first if two were revealed, then play them in order. The stored picks tell a later
// visit that the reveal is done, and resolutionProgress tells it which card comes next.
EffectExecution revealHandThenPlayOneAndRestOtherIfCheapEffect(const GameState& state, const PendingEffect& pending,
                                                               const EffectDefinition& definition,
                                                               const GameAction& action) {
  const std::string& owner = pending.ownerPlayerId;
  const GamePlayer* player = effectHandDrawPlayerOrNull(state, owner);
  if (!player) return EffectExecution{.state = state};
  OrderedMap<std::string, std::string> stored = pending.storedSelectedTargets;
  ImmutableList<GameCard> revealed = pending.revealedCards;
  if (revealedHandPlayStoredSelections(pending, definition).empty()) {
    const StoredSelections answers = revealedHandPlaySubmittedSelections(definition, action);
    if (answers.empty()) {
      // An answer under the bare key, with none under the reveal keys, names a card to play before
      // anything was revealed, so it is refused. No answer at all ends the effect without a
      // reveal.
      if (!effectHandDrawAnswerUnder(action, definition.selectionKey).empty()) {
        return EffectExecution{.state = state, .error = "Reveal the cards before choosing what to play."};
      }
      return EffectExecution{.state = state};
    }
    std::vector<std::string> ids;
    for (const auto& [key, id] : answers) ids.push_back(id);
    if (chosenIdsRepeat(ids)) return EffectExecution{.state = state, .error = "Choose distinct cards."};
    if (static_cast<std::int64_t>(ids.size()) > definition.selectionAmount) {
      return EffectExecution{.state = state,
                             .error = "Choose up to " + std::to_string(definition.selectionAmount) + " cards."};
    }
    std::vector<GameCard> cards;
    for (const auto& [key, id] : answers) {
      const auto card = cardWithId(player->hand, id);
      if (!card) return EffectExecution{.state = state, .error = "The chosen card is not available from that zone."};
      // Each card is tested with only its own answer in the probe, so the other pick cannot sway
      // whether this one matches.
      const GameAction probe = probeAction(owner, OrderedMap<std::string, std::string>{}.set(key, id));
      if (!definitionMatchesFilter(state, *card, definition.filter, probe, owner)) {
        return EffectExecution{.state = state, .error = "The chosen Character does not match this effect."};
      }
      cards.push_back(*card);
      stored = stored.set(key, id);
    }
    revealed = ImmutableList<GameCard>(std::move(cards));
  }
  PendingEffect current = pending.copyWith({.revealedCards = revealed, .storedSelectedTargets = stored});
  const auto picks = revealedHandPlayStoredSelections(current, definition);
  if (picks.size() == 2) {
    const std::string* storedActive = stored.find("__activePairCard");
    if (!storedActive || storedActive->empty()) {
      const std::string active = effectHandDrawAnswerUnder(action, "__activePairCard");
      // A missing choice between two cards is not an error here: the pending effect goes back with
      // both cards revealed, so the player can be asked which to play.
      if (active.empty()) {
        return EffectExecution{.state = state,
                               .pendingEffect = current.copyWith({.revealedChoiceResolved = false,
                                                                  .revealedSelectedCardIds = ImmutableList<std::string>{}})};
      }
      if (active != picks.entries()[0].second && active != picks.entries()[1].second) {
        return EffectExecution{.state = state, .error = "Choose one of the revealed cards."};
      }
      stored = stored.set("__activePairCard", active);
      current = current.copyWith({.storedSelectedTargets = stored});
    }
  }
  const std::vector<std::string> order = revealedHandPlayOrderSelectionKeys(state, current, definition);
  if (order.empty()) return EffectExecution{.state = state, .pendingEffect = current};
  // Read once for the whole visit, as the action can answer for only one replacement; the loop
  // stops after using it if another card is to follow.
  const bool replacementAnswered = SubmittedEffectChoices::fromAction(action).hasReplacement();
  GameState moved = state;
  // Starts at the stored progress, so a card played on an earlier visit is not played again.
  for (auto index = std::max<std::int64_t>(0, pending.resolutionProgress);
       index < static_cast<std::int64_t>(order.size()); ++index) {
    const std::string& key = order[static_cast<std::size_t>(index)];
    const std::string* id = stored.find(key);
    if (!id || id->empty()) return EffectExecution{.state = state, .error = "Choose a Character from hand."};
    const GamePlayer* holder = effectHandDrawPlayerOrNull(moved, owner);
    const auto card = holder ? cardWithId(holder->hand, *id) : std::nullopt;
    if (!card) return EffectExecution{.state = state, .error = "The chosen card is not available from that zone."};
    const bool full = holder->characters.size() >= effectHandDrawFullCharacterArea;
    // A full area needs a Character to give way first. The moves made so far are kept and the
    // progress stays at this card, so the next visit plays it with the replacement answered.
    if (full && !replacementAnswered) {
      return EffectExecution{.state = moved, .pendingEffect = current.copyWith({.resolutionProgress = index})};
    }
    // Narrows a copy of the effect to exactly one card under this key. The original speaks of
    // several cards, and its amount and distinct-name rule would not fit a single move.
    EffectDefinition slot = definition;
    slot.selectionKey = key;
    slot.selectionMode = EffectSelectionMode::exact;
    slot.target = EffectTarget::none;
    slot.lifeSelection = LifeSelection::any;
    slot.selectionAmount = 1;
    slot.distinctCardNames = false;
    // The card at index 0 enters active and the one after it rested, which is why the chosen card
    // must lead the order.
    const CardMoveDescriptor descriptor = cardMoveEffect(
        CardMoveDestination::field, slot, CardMoveSource::hand,
        {.characterOnly = true, .deckLimit = 0, .asRested = index > 0, .triggersOnPlay = true, .grantsPrintedRush = true});
    // A refusal returns the state this visit began with, undoing a card played earlier in the same
    // visit.
    const CardMoveApplication application = applyCardMove(moved, current, descriptor, *card, owner, action);
    if (application.error) return EffectExecution{.state = state, .error = application.error};
    moved = application.state;
    // The replacement answer has been spent on this card. Going on would apply it to the next card
    // too, so the effect returns with progress moved past this one and can ask again.
    if (full && index + 1 < static_cast<std::int64_t>(order.size())) {
      return EffectExecution{.state = moved, .pendingEffect = current.copyWith({.resolutionProgress = index + 1})};
    }
  }
  // The progress now equals the number of cards in the order, so another visit would find nothing
  // left to play. The revealed cards are cleared because no choice about them remains.
  return EffectExecution{.state = moved,
                         .pendingEffect = current.copyWith({.resolutionProgress = static_cast<std::int64_t>(order.size()),
                                                            .revealedCards = ImmutableList<GameCard>{},
                                                            .revealedChoiceResolved = false,
                                                            .revealedSelectedCardIds = ImmutableList<std::string>{}})};
}

}  // namespace zelk::engine::detail
