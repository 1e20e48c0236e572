/*
 * Routes player actions to the functions that carry them out and, separately, brings a match state
 * to rest: pending effects that need no decision are worked off, empty decks are marked, and the
 * match is finished when a deck-out decides it. Guards and validations share one convention, in
 * which an empty optional means the action may go on and a filled one carries the rejection.
 * Pending effects can hold cards that lie in no zone, so finishing a match first puts those cards
 * back and only then empties the queue. States are passed as values, and a step that has nothing
 * to do hands back the state it was given.
 */
#include "engine/engine_pipeline.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/engine_combat.h"
#include "engine/engine_events.h"
#include "engine/engine_game_log.h"
#include "engine/engine_log_drafts.h"
#include "engine/engine_main_actions.h"
#include "engine/engine_replacements.h"
#include "engine/engine_motion_intents.h"
#include "engine/engine_services.h"
#include "engine/engine_training.h"
#include "engine/engine_setup_turn.h"

namespace zelk::engine::detail {
namespace {

// Bounds the loop in stabilizeNoDecisionStates, so effects that keep producing automatic work
// cannot hold it forever. After the sixteenth pass the remaining effects simply stay in the queue.
constexpr int noDecisionPassLimit = 16;

bool pipelineListed(const ImmutableList<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Goes through toError so that a rejection without its own message still ends up with one. Both
// fields are therefore set, which is what isValid looks at.
ActionValidation ActionValidation::fromRejection(const RuleRejection& rejection) {
  GameError error = rejection.toError();
  return ActionValidation{.code = std::move(error.code), .message = std::move(error.message)};
}

ActionValidation ActionValidation::rejectedCode(std::string_view code, std::optional<std::string> message) {
  GameError error = GameError::withCode(code, std::move(message));
  return ActionValidation{.code = std::move(error.code), .message = std::move(error.message)};
}

// isValid is false only when code and message are both present, so the two dereferences below
// never meet an empty optional.
std::optional<GameResult> ActionValidation::toResult(const GameState& state) const {
  if (isValid()) return std::nullopt;
  return GameResult::rejectedError(state, GameError::withCode(*code, *message));
}

// Lets a guard written for applying an action serve validation too. A result that carries no error
// counts as valid, even if it is present.
ActionValidation validationFromGuard(const std::optional<GameResult>& result) {
  if (!result || !result->error) return ActionValidation::valid();
  return ActionValidation{.code = result->error->code, .message = result->error->message};
}

GameResult reject(const GameState& state, const RuleRejection& rejection) {
  return GameResult::rejectedError(state, rejection.toError());
}

bool hasPlayer(const GameState& state, const std::string& playerId) {
  return std::any_of(state.players.begin(), state.players.end(),
                     [&](const GamePlayer& player) { return player.playerId == playerId; });
}

// The order of the checks decides which rejection a player sees: an unknown player in a finished
// match is told that the match is not in progress, not that the id is unknown.
std::optional<GameResult> requireActiveNoPending(const GameState& state, const std::string& playerId) {
  if (state.status != GameStatus::inProgress) return reject(state, {GameErrorCodes::notInProgress});
  if (!hasPlayer(state, playerId)) return reject(state, {GameErrorCodes::unknownPlayer});
  if (state.activePlayerId != playerId) return reject(state, {GameErrorCodes::notYourTurn});
  if (!state.pendingEffects.empty()) return reject(state, {GameErrorCodes::pendingEffect});
  return std::nullopt;
}

// Builds on requireActiveNoPending, so its rejections come first, and the phase is judged before
// the battle.
std::optional<GameResult> requireActiveMainNoPending(const GameState& state, const std::string& playerId) {
  if (auto rejected = requireActiveNoPending(state, playerId)) return rejected;
  if (state.phase != GamePhase::main) {
    return reject(state, {GameErrorCodes::badPhase, "This action is only available during the Main phase."});
  }
  if (state.combat) return reject(state, {GameErrorCodes::combatInProgress});
  return std::nullopt;
}

namespace {

// A Resolve that leaves the match as it was would be offered again and again: the effect
// still waits for the answer its choice asks, and says so.
GameResult resolveWithProgress(const GameState& state, const GameAction& action) {
  // The action is applied first and judged by its outcome, so no separate list of effects that can
  // stall is needed.
  GameResult result = resolvePendingEffect(state, action);
  // Rejections pass through with their own error. An accepted result is turned down only when its
  // state equals the one before it, a comparison of whole states.
  if (!result.accepted || !(result.state == state)) return result;
  // The pending effect is read from the state before the action, which is the same as the one
  // after it here. Its choice label becomes the message, with a full stop added; without a label
  // the general sentence is used.
  const std::optional<PendingEffect> pending = pendingForPlayer(state, action.playerId);
  const std::optional<PendingEffectChoiceView> choice =
      pending ? simplePendingEffectChoice(state, *pending) : std::nullopt;
  return reject(state, {GameErrorCodes::effectUnresolved,
                        choice && !choice->label.empty() ? choice->label + "." : "This effect waits for an answer."});
}

}  // namespace

GameResult dispatchAction(const GameState& state, const GameAction& action) {
  // The switch sits in a lambda so that its returns all lead to the one withActionGameLog call
  // below, which needs the state before the action as well as the result. Returning straight from
  // a case would skip the log.
  GameResult result = [&] {
    switch (action.type) {
      case GameActionType::keepOpeningHand: return keepOpeningHand(state, action);
      case GameActionType::takeMulligan: return takeMulligan(state, action);
      case GameActionType::advancePhase: return advancePhase(state, action);
      case GameActionType::endTurn: return endTurn(state, action);
      case GameActionType::playCard: return playCard(state, action);
      case GameActionType::activateAbility: return activateAbility(state, action);
      case GameActionType::giveDon: return giveDon(state, action);
      case GameActionType::declareAttack: return declareAttack(state, action);
      case GameActionType::activateBlocker: return activateBlocker(state, action);
      case GameActionType::activateCounter: return activateCounter(state, action);
      case GameActionType::advanceCombat: return advanceCombat(state, action);
      case GameActionType::resolvePendingEffect: return resolveWithProgress(state, action);
      case GameActionType::declinePendingEffect: return declinePendingEffect(state, action);
      case GameActionType::concede: return concede(state, action);
      case GameActionType::training: return trainingAction(state, action);
    }
    // Reached only by a type value outside the cases above. The switch has no default, which lets
    // a compiler warn when a new action type is added without a case.
    return reject(state, {GameErrorCodes::badPhase});
  }();
  return withActionGameLog(state, action, std::move(result));
}

namespace {

// The leader is compared on its own, in addition to the zones the helper looks through. Callers
// use this to avoid putting a card back that already lies somewhere.
bool inSomeZone(const std::vector<GamePlayer>& players, const std::string& instanceId) {
  return std::any_of(players.begin(), players.end(), [&](const GamePlayer& player) {
    return player.leader.card.instanceId == instanceId || playerAlreadyHasCardInKnownZone(player, instanceId);
  });
}

GamePlayer* playerIn(std::vector<GamePlayer>& players, const std::string& playerId) {
  // The pointer leads into the given vector, so callers may replace the player through it, but it
  // lasts only while the vector is not resized.
  const auto found = std::find_if(players.begin(), players.end(),
                                  [&](const GamePlayer& player) { return player.playerId == playerId; });
  return found == players.end() ? nullptr : &*found;
}

// Instance ids begin with the owner's player id.
std::string ownerOfInstance(const std::vector<GamePlayer>& players, const std::string& instanceId,
                            const std::string& fallback) {
  // An id such as p1:17 gives p1. Without a colon find returns npos and substr takes the whole id,
  // which then counts only if it is itself a player id.
  const std::string prefix = instanceId.substr(0, instanceId.find(':'));
  const bool known = std::any_of(players.begin(), players.end(),
                                 [&](const GamePlayer& player) { return player.playerId == prefix; });
  return known ? prefix : fallback;
}

// Looked cards the pending effect holds outside every zone go back where they came from:
// Life cards to their place in Life, the others to the bottom of their owner's deck.
bool returnHeldRevealedCards(std::vector<GamePlayer>& players, const PendingEffect& pending) {
  bool changed = false;
  for (const GameCard& card : pending.revealedCards) {
    // Asked against the players as already changed, so a card held by two pending effects is put
    // back once and not doubled.
    if (inSomeZone(players, card.instanceId)) continue;
    // The recorded origin names the owner best. Without one, or with an empty player id in it, the
    // owner is read from the instance id, and the effect's owner is the last resort.
    const RevealedCardOrigin* origin = pending.revealedCardOrigins.find(card.instanceId);
    const std::string ownerId =
        origin && !origin->playerId.empty() ? origin->playerId
                                            : ownerOfInstance(players, card.instanceId, pending.ownerPlayerId);
    GamePlayer* owner = playerIn(players, ownerId);
    if (!owner) continue;
    if (origin && origin->zone == RevealedCardOriginZone::life) {
      std::vector<LifeCard> life = owner->life.vector();
      // Life may have shrunk since the card was looked at, so the index is held within 0 and the
      // present size: index 5 with three Life cards inserts at 3, the end. Cards go back one at a
      // time, so origins 0 and 1 returned in that order land at 0 and 1 again.
      const auto at = std::clamp<std::int64_t>(origin->index, 0, static_cast<std::int64_t>(life.size()));
      life.insert(life.begin() + at, LifeCard{.card = card, .faceUp = origin->lifeFaceUp});
      *owner = owner->copyWith({.life = ImmutableList<LifeCard>(std::move(life))});
    } else {
      *owner = owner->copyWith({.deck = owner->deck.pushBack(card)});
    }
    changed = true;
  }
  return changed;
}

// Cards the pending effects hold outside every zone (a Life card taken as damage, cards set
// aside by a step) go back to a zone, since the queue is emptied when the match ends.
ImmutableList<GamePlayer> playersWithHeldCardsReturned(const GameState& state) {
  std::vector<GamePlayer> players = state.players.vector();
  bool changed = false;
  for (const PendingEffect& pending : state.pendingEffects) {
    // A Life card waiting as the source of its own effect goes to the hand, not back to Life. The
    // zone check keeps a card that has already been moved from appearing twice.
    if (pending.sourceZone == "life" && !inSomeZone(players, pending.sourceCard.instanceId)) {
      if (GamePlayer* owner = playerIn(players, pending.ownerPlayerId)) {
        *owner = owner->copyWith({.hand = owner->hand.pushBack(pending.sourceCard)});
        changed = true;
      }
    }
    // The call stands to the left of the or on purpose: the other way round, one earlier change
    // would short-circuit it and the remaining effects would keep their cards.
    changed = returnHeldRevealedCards(players, pending) || changed;
  }
  return changed ? ImmutableList<GamePlayer>(std::move(players)) : state.players;
}

}  // namespace

// Only the players are replaced. The pending effect stays in the queue with its revealed cards
// still listed, and a second call finds them in a zone and changes nothing.
GameState withHeldRevealedCardsReturned(const GameState& state, const PendingEffect& pending) {
  std::vector<GamePlayer> players = state.players.vector();
  if (!returnHeldRevealedCards(players, pending)) return state;
  return state.copyWith({.players = ImmutableList<GamePlayer>(std::move(players))});
}

GameState finishMatch(const GameState& state, const std::optional<std::string>& winnerPlayerId,
                      const std::string& logLine) {
  // The held cards are collected from the old state, whose queue is still filled, in the same
  // change that empties it.
  GameStateChanges changes{.status = GameStatus::finished,
                           .players = playersWithHeldCardsReturned(state),
                           .pendingEffects = ImmutableList<PendingEffect>{},
                           .eventLog = appendLog(state.eventLog, logLine),
                           .clearCombat = true};
  // Without a winner the field is left out of the changes, which is how a draw is recorded.
  if (winnerPlayerId) changes.winnerPlayerId = *winnerPlayerId;
  return state.copyWith(changes);
}

// Tells whether an empty deck may still be provisional: looked cards may return to it, or a
// waiting effect may still use it. The deck-out check holds off for that player until this is
// false.
bool playerHasPendingDeckCards(const GameState& state, const std::string& playerId) {
  return std::any_of(state.pendingEffects.begin(), state.pendingEffects.end(), [&](const PendingEffect& pending) {
    if (pending.ownerPlayerId != playerId) return false;
    if (!pending.revealedCards.empty()) return true;
    return std::any_of(pending.ability.effects.begin(), pending.ability.effects.end(),
                       [](const EffectDefinition& effect) { return effectCanUseOwnDeckDuringPending(effect); });
  });
}

// A whole state costs some hundred instructions to move, and the rules run twice an action:
// the state is worked on where it lies, and handed on only when something is left to do.
GameState stabilizeNoDecisionStates(GameState state) {
  for (int pass = 0; pass < noDecisionPassLimit; ++pass) {
    if (!state.pendingEffects.empty()) {
      // Only the front effect is offered for replacement, ahead of the automatic actions. After a
      // replacement the pass starts over, because the queue may have changed.
      if (auto replaced = applyAutomaticMandatoryCombatKoReplacement(state, state.pendingEffects.front())) {
        state = std::move(*replaced);
        continue;
      }
    }
    // One effect is handled per pass. The result is kept apart from state because the loop still
    // refers to an element of its queue; state is overwritten only after the loop has been left.
    std::optional<GameState> next;
    for (const auto& pending : state.pendingEffects) {
      const auto action = noDecisionActionForPending(state, pending);
      if (!action) continue;
      if (*action == NoDecisionPendingAction::resolve) {
        next = autoResolvePendingEffect(state, pending);
      } else {
        // A source card taken from Life is sent to the hand with its former face, since finishing
        // the effect would otherwise leave it to the queue alone.
        next = finishPendingResolution(state, pending, false,
                                       {.moveLifeCardToHand = pending.sourceZone == "life",
                                        .moveLifeCardSourceFaceUp = pending.sourceLifeFaceUp});
      }
      break;
    }
    // Ends the loop when no effect acts by itself, or when acting changed nothing and would only
    // be repeated.
    if (!next || *next == state) break;
    state = std::move(*next);
  }
  if (!noDecisionCombatStepDue(state)) return state;
  return stabilizeNoDecisionCombat(std::move(state));
}

GameState markDeckBecameEmptyThisTurn(const GameState& state, const std::string& playerId) {
  // A player is listed at most once, and only while a delayed loss replacement applies to them;
  // for others the mark is not kept.
  if (pipelineListed(state.deckBecameEmptyThisTurnPlayerIds, playerId) ||
      !hasDelayedDeckEmptyLossReplacement(state, playerId)) {
    return state;
  }
  return state.copyWith({.deckBecameEmptyThisTurnPlayerIds = state.deckBecameEmptyThisTurnPlayerIds.pushBack(playerId)});
}

GameState markDeckBecameEmptyIfNeeded(const GameState& before, const GameState& after, const std::string& playerId) {
  // Only the change from a filled deck to an empty one counts. A deck that was already empty
  // before the step is not marked again from here.
  if (before.playerById(playerId).deck.empty() || !after.playerById(playerId).deck.empty()) return after;
  return markDeckBecameEmptyThisTurn(after, playerId);
}

namespace {

// Every path ends in the one state, which is then built where the caller takes it.
GameState inProgressRuleState(GameState&& state) {
  GameState current = stabilizeNoDecisionStates(std::move(state));
  for (const auto& player : current.players) {
    if (player.deck.empty()) current = markDeckBecameEmptyThisTurn(current, player.playerId);
  }
  // Reads current by reference, so it judges the state after the marks above have been set.
  const auto deckOut = [&](const GamePlayer& player) {
    return player.deck.empty() && !playerHasPendingDeckCards(current, player.playerId);
  };
  // Player ids are counted in place: the players outlive the choice of the winner.
  std::size_t winners = 0;
  // Points at an id inside current. The id is copied into the optional handed to finishMatch
  // before current is overwritten.
  const std::string* winner = nullptr;
  for (const auto& player : current.players) {
    if (deckOut(player) && hasDeckEmptyWinReplacement(current, player.playerId)) {
      ++winners;
      if (!winner) winner = &player.playerId;
    }
  }
  // Wins are settled before losses, so a player who wins by an empty deck is not also counted as
  // losing. Two such players finish the match without a winner.
  if (winners > 0) {
    current = finishMatch(current, winners == 1 ? std::optional(*winner) : std::nullopt,
                          "A player wins because their deck is empty.");
    return current;
  }
  std::size_t losers = 0;
  std::size_t others = 0;
  const std::string* other = nullptr;
  for (const auto& player : current.players) {
    if (deckOut(player) && !hasDelayedDeckEmptyLossReplacement(current, player.playerId)) {
      ++losers;
    } else {
      ++others;
      if (!other) other = &player.playerId;
    }
  }
  // With two players, one deck-out leaves one other, who wins; if both are out, others is 0 and
  // there is no winner.
  if (losers > 0) {
    current = finishMatch(current, others == 1 ? std::optional(*other) : std::nullopt,
                          "A player loses because their deck is empty.");
  }
  return current;
}

}  // namespace

// Setup has its own processing, and a finished match is returned untouched, so its result is not
// decided a second time.
GameState processRuleState(GameState state) {
  if (state.status == GameStatus::setup) return processSetupState(state);
  if (state.status == GameStatus::finished) return state;
  return inProgressRuleState(std::move(state));
}

GameResult concede(const GameState& state, const GameAction& action) {
  // Neither the turn nor the queue is asked about, so a player may concede during the opponent's
  // turn or while effects wait; finishMatch clears those.
  if (!hasPlayer(state, action.playerId)) return reject(state, {GameErrorCodes::unknownPlayer});
  const GamePlayer& player = state.playerById(action.playerId);
  return accept(state, finishMatch(state, state.otherPlayerId(action.playerId), player.displayName + " conceded."));
}

}  // namespace zelk::engine::detail
