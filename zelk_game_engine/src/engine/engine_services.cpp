/*
 * Closes an accepted action into a GameResult and keeps the motion hints that tell a viewer how
 * cards moved. Hints gather on the state through appendCardMoveMotionHints, and
 * publicCardMoveMotionHintsForViewer later makes one viewer's copy of them, with the card ids that
 * viewer may not learn taken out. accept works out its events by comparing two states, so a caller
 * has to keep the state from before the action untouched until then. The piece motion functions
 * hand back the state or list they were given.
 */
#include "engine/engine_services.h"

#include <algorithm>

#include "engine/engine_deferred_events.h"
#include "engine/engine_events.h"
#include "engine/engine_pipeline.h"
#include "engine/engine_setup_turn.h"
#include "engine/engine_zone_moves.h"
#include "engine/engine_internal.h"

namespace zelk::engine::detail {

// The events are worked out first, while the later state still holds its record of cards drawn in
// this action; clearing that record earlier would hide it from eventsSince.
GameResult accept(const GameState& before, GameState after) {
  ImmutableList<GameEvent> events = eventsSince(before, after);
  // The record covers one action, so the accepted state must not carry it into the next. The test
  // spares a copy when nothing was drawn.
  if (!after.cardsDrawnThisActionByPlayer.empty()) {
    after = after.copyWith({.cardsDrawnThisActionByPlayer = OrderedMap<std::string, std::int64_t>{}});
  }
  return GameResult::acceptedWith(std::move(after), std::move(events));
}

GameState appendCardMoveMotionHints(const GameState& state, const std::vector<GameCard>& cards,
                                    CardMoveMotionDestination destination, const std::string& ownerPlayerId,
                                    CardMoveMotionSource source) {
  if (cards.empty()) return state;
  // New hints go behind the ones already on the state, in the order of the given cards, so hints
  // of several moves in one action stay in sequence.
  std::vector<CardMoveMotionHint> hints = state.cardMoveMotionHints.vector();
  for (const auto& card : cards) {
    hints.push_back(CardMoveMotionHint{.ownerPlayerId = ownerPlayerId, .source = source, .destination = destination,
                                       .cardInstanceId = card.instanceId});
  }
  return state.copyWith({.cardMoveMotionHints = ImmutableList<CardMoveMotionHint>(std::move(hints))});
}

// A card taken from the deck and one taken from its top look the same in motion, so both become
// deck. The return after the switch covers a value outside the listed ones.
CardMoveMotionSource cardMoveMotionSource(CardZoneMoveSource source) {
  switch (source) {
    case CardZoneMoveSource::hand: return CardMoveMotionSource::hand;
    case CardZoneMoveSource::life: return CardMoveMotionSource::life;
    case CardZoneMoveSource::trash: return CardMoveMotionSource::trash;
    case CardZoneMoveSource::deck:
    case CardZoneMoveSource::deckTop: return CardMoveMotionSource::deck;
    case CardZoneMoveSource::fieldCharacter: return CardMoveMotionSource::fieldCharacter;
    case CardZoneMoveSource::stage: return CardMoveMotionSource::stage;
    case CardZoneMoveSource::pendingSource: return CardMoveMotionSource::pendingSource;
  }
  return CardMoveMotionSource::pendingSource;
}

GameState withInitialLifePieceMotionIntents(const GameState& after, const GameState&) { return after; }

GameState withMulliganPieceMotionIntents(const GameState& after, const GameState&, const std::string&,
                                         const ImmutableList<GameCard>&, const ImmutableList<GameCard>&) {
  return after;
}

GameResult trainingAction(const GameState& state, const GameAction&) {
  return reject(state, {GameErrorCodes::trainingUnavailable});
}

ImmutableList<CardMoveMotionHint> publicCardMoveMotionHintsForViewer(const ImmutableList<CardMoveMotionHint>& hints,
                                                                     const std::string& viewerPlayerId) {
  // A card put into a deck stays known only to the player whose deck it joined.
  std::vector<CardMoveMotionHint> shown;
  // Each hint is copied, since the stored list is shared and keeps its ids. For viewer B, a hint
  // owned by A loses its id, B's own hint from the hand keeps it, and B's own hint from Life loses
  // it. No hint is dropped, so the number of moved cards stays visible.
  for (auto hint : hints) {
    // A Life card's id would tell even its owner which face-down card it was.
    if (hint.ownerPlayerId != viewerPlayerId || hint.source == CardMoveMotionSource::life) hint.cardInstanceId.reset();
    shown.push_back(std::move(hint));
  }
  return ImmutableList<CardMoveMotionHint>(std::move(shown));
}

ImmutableList<PieceMotionIntent> publicPieceMotionIntentsForViewer(const GameState&,
                                                                   const ImmutableList<PieceMotionIntent>& intents,
                                                                   const std::string&, PublicViewAudience) {
  return intents;
}

GameState withPermanentPlayMotionGroups(const GameState& finalState, const GameState&, const GameState&) {
  return finalState;
}

// ---------------------------------------------------------------------------------------
// Stand-ins of the topics that build on the pending-effect queue and its choices.

// The zone choices.
#define ZELK_NO_ZONE_CHOICE(name)                                                                       \
  std::optional<PendingChoiceDescriptor> name(const GameState&, const PendingEffect&,                  \
                                              const std::vector<EffectDefinition>&) {                   \
    return std::nullopt;                                                                               \
  }
#undef ZELK_NO_ZONE_CHOICE

// ---- Stand-ins the Life, deck and DON!! effects call.
std::optional<LifeLookReturnMotionHint> lifeLookReturnMotionHintForOrder(const GameState&, const PendingEffect&,
                                                                         const std::vector<std::string>&,
                                                                         const std::string&) {
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Stand-ins the resolution step machine calls.

}  // namespace zelk::engine::detail
