/*
 * Answers calls on the engine mostly by handing them to the detail functions, and keeps no match
 * of its own: the one thing shared between calls is the card table built on first use. A state
 * comes from createMatch, and apply turns a state and an action into a new result without changing
 * its input. The view methods go the other way and reduce a state to what one player may see. The
 * two project methods run actions on such a reduced state, one through apply itself and one by
 * repeating the first steps of apply and then placing the card directly.
 */
#include "game_engine.h"

#include <algorithm>
#include <vector>

#include "cards/zelk_card_registry.h"
#include "engine/card_lookup.h"
#include "engine/engine_deck_selection.h"
#include "engine/engine_effect_labels.h"
#include "engine/engine_events.h"
#include "engine/engine_legal_actions.h"
#include "engine/engine_main_actions.h"
#include "engine/engine_pipeline.h"
#include "engine/engine_public_projection.h"
#include "engine/engine_public_state.h"
#include "engine/engine_motion_intents.h"
#include "engine/engine_services.h"
#include "engine/engine_setup_turn.h"
#include "engine_errors.h"
#include "models/missing_card_definition_exception.h"

namespace zelk::engine {
namespace {

// The motion records describe the previous action only; an unchanged state stays the same object.
GameState withoutMotionRecords(const GameState& state) {
  // All three lists are tested, because one leftover record would be carried into the next
  // action's result, where viewForPlayer reads these lists.
  if (state.lifeLookReturnMotionHints.empty() && state.cardMoveMotionHints.empty() &&
      state.pieceMotionIntents.empty()) {
    return state;
  }
  return state.copyWith({.lifeLookReturnMotionHints = ImmutableList<LifeLookReturnMotionHint>{},
                         .cardMoveMotionHints = ImmutableList<CardMoveMotionHint>{},
                         .pieceMotionIntents = ImmutableList<PieceMotionIntent>{}});
}

}  // namespace

// The table is a function-local static: the first caller builds it, once even when threads race,
// and it lives until the program ends, so the returned reference stays good between calls.
const GameEngine::CardTable& GameEngine::builtInCardTable() {
  // The copies share every list with the registry's constants.
  static const CardTable table = [] {
    std::vector<CardTable::Entry> entries;
    entries.reserve(detail::allDefinitions().size());
    for (const auto& [id, definition] : detail::allDefinitions()) entries.emplace_back(id, *definition);
    return CardTable(std::move(entries));
  }();
  return table;
}

GameState GameEngine::createMatch(const MatchSetup& setup) { return createMatch(setup, builtInCardTable()); }

// Nothing is caught here, so an ArgumentError for a bad setup reaches the caller, unlike a missing
// definition in apply, which becomes a rejected result.
GameState GameEngine::createMatch(const MatchSetup& setup, const CardTable& registry) {
  return detail::createMatchState(setup, registry);
}

std::optional<UnplayableDeckCard> GameEngine::unplayableDeckCard(const PlayerLoadout& loadout,
                                                                 const ImmutableList<CardDefinition>& definitions) {
  // The given definitions are laid over the built-in table for this call only; the shared table is
  // const and stays as it was. With the default empty list the built-in table decides alone.
  return detail::findUnplayableDeckCard(loadout, detail::withDefinitions(builtInCardTable(), definitions));
}

// The order of the steps matters: refusals on the action as sent, then the id rewrite, then rule
// processing, then dispatch. Only a missing card definition is turned into a rejection; other
// exceptions pass through to the caller.
GameResult GameEngine::apply(const GameState& state, const GameAction& action) {
  // Declared outside the try so that the handler can read it. It holds the submitted type until
  // the ids are rewritten and the rewritten action's type after that.
  GameActionType actionType = action.type;
  try {
    // Tested before rule processing, so a finished status found further down can only mean that
    // the processing itself has just ended the match.
    if (state.status == GameStatus::finished) return detail::reject(state, {GameErrorCodes::matchFinished});
    // An answer names what its choice offers, never an id its player has not been shown.
    if (detail::unknowableAnswerId(state, action)) {
      return detail::reject(state, {GameErrorCodes::effectUnresolved, "Chosen target is not valid for this effect."});
    }
    const GameAction canonical = detail::canonicalizePublicActionIds(state, action);
    actionType = canonical.type;
    // The old motion records go first, so those in the result come from this call alone. The rules
    // are settled before dispatch, which therefore judges the action against the processed state.
    const GameState processed = detail::processRuleState(withoutMotionRecords(state));
    // Here the match ended before the action was dispatched. The call still counts as accepted,
    // because the state did change, and the events are the difference from the caller's state to
    // the processed one.
    if (processed.status == GameStatus::finished) {
      ImmutableList<GameEvent> events = detail::eventsSince(state, processed);
      return GameResult::acceptedWith(detail::clearCardsDrawnThisAction(processed), std::move(events));
    }
    GameResult result = detail::dispatchAction(processed, canonical);
    // A refused action changes nothing, not even the rule processing that ran before it.
    if (!result.accepted) result.state = state;
    // The looks still waiting are offered the cards on top of the deck after the action.
    // Only a pending effect looks at the deck.
    if (result.accepted && !result.state.pendingEffects.empty()) {
      result.state = detail::withCurrentDeckLooks(result.state);
    }
    return result;
  } catch (const MissingCardDefinitionException& missing) {
    const MissingCardDefinitionException named = missing.withDefaultActionType(actionType);
    // The caller's own state goes back, so rule processing done before the throw is dropped, as it
    // is for a refused action.
    return GameResult::rejectedCode(state, GameErrorCodes::missingCardDefinition, named.message());
  }
}

std::vector<GameActionHint> GameEngine::legalActions(const GameState& state, const std::string& playerId) {
  return detail::legalActions(state, playerId);
}

std::optional<std::string> GameEngine::unofferedAnswerKey(const GameState& state, const GameAction& action) {
  return detail::unofferedPendingAnswerKey(state, action);
}

std::optional<GameAction> GameEngine::nextNoDecisionAction(const GameState& state) {
  // A waiting effect or a running combat means that somebody may still have a choice, so nothing
  // is forced. The test for an active player also guards the dereference below.
  if (state.status != GameStatus::inProgress || !state.activePlayerId || !state.pendingEffects.empty() ||
      state.combat) {
    return std::nullopt;
  }
  const std::string& active = *state.activePlayerId;
  // Refresh is forced outright, while the draw and DON phases are forced only when they would give
  // nothing. With a draw amount of 0 the phase is advanced; with 1 the answer is nothing and the
  // player acts. Other phases are never skipped.
  const bool forced = state.phase == GamePhase::refresh ||
                      (state.phase == GamePhase::draw && detail::drawAmount(state, active) == 0) ||
                      (state.phase == GamePhase::don && detail::donAmount(state, active) == 0);
  if (!forced) return std::nullopt;
  return GameAction{.type = GameActionType::advancePhase, .playerId = active};
}

std::optional<PlayerGameView> GameEngine::viewForPlayer(const GameState& state, const std::string& playerId,
                                                        PublicViewAudience audience) {
  // This has to come first, since the playerById lookup for the viewer's hand further down relies
  // on the player being in the match.
  if (!detail::hasPlayer(state, playerId)) return std::nullopt;
  std::vector<PlayerSummaryView> players;
  for (const auto& player : state.players) {
    const detail::PublicDonPlayerView don = detail::publicDonViewForViewer(player, playerId, audience);
    const ImmutableList<RevealedLifeCardView> revealed = detail::revealedLifeCardsForViewer(state, player, playerId);
    // The same revealed cards go out in two forms, in the same order: the full entries, and only
    // the life card of each.
    std::vector<LifeCard> revealedLife;
    for (const auto& entry : revealed) revealedLife.push_back(entry.life);
    // Deck, hand and life are given as counts for the viewer's own seat too; the viewer's hand
    // travels separately in selfHand. With 5 life cards and 1 revealed, lifeCount is 5 and
    // revealedLife holds one card.
    players.push_back(PlayerSummaryView{
        .playerId = player.playerId,
        .displayName = player.displayName,
        .deckCount = static_cast<std::int64_t>(player.deck.size()),
        .handCount = static_cast<std::int64_t>(player.hand.size()),
        .trash = player.trash,
        .donDeckCount = static_cast<std::int64_t>(player.donDeck.size()),
        .donDeck = don.donDeck,
        .costArea = don.costArea,
        .lifeCount = static_cast<std::int64_t>(player.life.size()),
        .revealedLife = ImmutableList<LifeCard>(std::move(revealedLife)),
        .revealedLifeCards = revealed,
        .hasPendingTriggerLifeSlot = detail::hasPendingTriggerLifeSlot(state, player.playerId),
        .pendingTriggerLife = detail::pendingTriggerLifeForViewer(state, player.playerId, playerId),
        .leader = don.leader,
        .characters = don.characters,
        .stage = player.stage,
        .isSelf = player.playerId == playerId});
  }
  std::vector<PendingEffect> pending;
  for (const auto& effect : state.pendingEffects) {
    // An effect that another player resolves is left out of this list altogether, not masked.
    if (effect.resolverPlayerId != playerId) continue;
    // Both fields replaced below are worked out from this copy and not from the original effect,
    // so they agree with the cards revealed for the current step.
    const PendingEffect shown = detail::pendingWithPublicRevealedCardsForCurrentStep(state, effect, true);
    pending.push_back(
        shown.copyWith({.storedSelectedTargets =
                            detail::storedSelectionsWithHiddenLifeIds(state, shown.storedSelectedTargets),
                        .revealedCardsReservation = detail::revealedCardsReservationForPending(state, shown)}));
  }
  // A field set straight from the state reaches any viewer as it stands, so whatever may be hidden
  // has to pass a per-viewer function first, as the logs and card motions do.
  return PlayerGameView{
      .matchId = state.matchId,
      .viewerPlayerId = playerId,
      .status = state.status,
      .phase = state.phase,
      .turnNumber = state.turnNumber,
      .activePlayerId = state.activePlayerId,
      .players = ImmutableList<PlayerSummaryView>(std::move(players)),
      .selfHand = state.playerById(playerId).hand,
      .knownHandCounterByInstanceId = detail::knownHandCounterByInstanceId(state, playerId),
      .pendingEffects = ImmutableList<PendingEffect>(std::move(pending)),
      .publicSecondHands = detail::publicSecondHandViews(state),
      .lifeLookReturnMotionHints = state.lifeLookReturnMotionHints,
      .cardMoveMotionHints = detail::publicCardMoveMotionHintsForViewer(state.cardMoveMotionHints, playerId),
      .pieceMotionIntents = detail::publicPieceMotionIntentsForViewer(state, state.pieceMotionIntents, playerId, audience),
      .publicCardReveals = detail::publicCardRevealViews(state, playerId),
      .pendingEffectChoices = detail::publicPendingEffectChoiceViews(state, playerId),
      .eventLog = detail::publicEventLogForViewer(state, playerId),
      .gameLog = detail::publicGameLogForViewer(state, playerId),
      .cardEffectLabelsByInstanceId = detail::cardEffectLabelsByInstanceId(state),
      .combat = state.combat,
      .winnerPlayerId = state.winnerPlayerId};
}

PublicGameStateView GameEngine::publicStateForPlayer(const GameState& state, const std::string& playerId,
                                                     PublicViewAudience audience) {
  return PublicGameStateView{playerId, detail::publicStateForPlayer(state, playerId, audience)};
}

PublicGameStateView GameEngine::projectPublicState(const PublicGameStateView& view,
                                                   const std::vector<GameAction>& actions) {
  const std::string& viewer = view.viewerPlayerId;
  // The incoming state is reduced for the viewer again, so the first action starts from the same
  // kind of state as the later ones.
  GameState state = detail::publicStateForPlayer(view.state, viewer);
  for (const auto& action : actions) {
    const GameResult result = apply(state, action);
    // A refusal ends the run: with three actions and the second refused, the result is the state
    // after the first, and the third is never tried.
    if (!result.accepted) break;
    // The reduction comes after the forced steps, so that whatever they bring into the state is
    // reduced as well before the next action or the return.
    state = detail::publicStateForPlayer(detail::stabilizePublicState(result.state), viewer);
  }
  return PublicGameStateView{viewer, std::move(state)};
}

std::optional<PublicGameStateView> GameEngine::projectDeterministicActionPrefix(const PublicGameStateView& view,
                                                                               const GameAction& action) {
  const std::string& viewer = view.viewerPlayerId;
  try {
    const GameAction canonical = detail::canonicalizePublicActionIds(view.state, action);
    // The id test guards the dereference in the hand search below.
    if (canonical.type != GameActionType::playCard || !canonical.cardInstanceId) return std::nullopt;
    // apply is not called here, so its preparation is repeated: motion records cleared, then rules
    // processed, on the state reduced for the viewer.
    const GameState state =
        detail::processRuleState(withoutMotionRecords(detail::publicStateForPlayer(view.state, viewer)));
    if (!detail::validatePlayCardAction(state, canonical, detail::ActionValidationMode::submission).isValid()) {
      return std::nullopt;
    }
    const GamePlayer* player = detail::findPlayer(state, canonical.playerId);
    if (!player) return std::nullopt;
    const auto card = std::find_if(player->hand.begin(), player->hand.end(), [&](const GameCard& inHand) {
      return inHand.instanceId == *canonical.cardInstanceId;
    });
    if (card == player->hand.end()) return std::nullopt;
    const CardDefinition& definition = detail::cardDefinition(state, card->publicId);
    // Any other card type ends here, as only Characters and Stages are placed by the call below.
    if (definition.type != CardType::character && definition.type != CardType::stage) return std::nullopt;
    // Without rule processing and On Play abilities, what follows needs no hidden card.
    const GameResult result = detail::placePermanentCard(state, canonical, *card, definition, false, false);
    if (!result.accepted) return std::nullopt;
    return PublicGameStateView{viewer, detail::publicStateForPlayer(result.state, viewer)};
  } catch (const MissingCardDefinitionException&) {
    return std::nullopt;
  }
}

GameState GameEngine::normalizeObserverDonState(const GameState& state) {
  return detail::normalizeObserverDonState(state);
}

GameState GameEngine::mergeSequentialPieceMotionIntents(const GameState& later, const GameState& earlier,
                                                        const std::string& key) {
  return detail::mergeSequentialPieceMotionIntents(later, earlier, key);
}

}  // namespace zelk::engine
