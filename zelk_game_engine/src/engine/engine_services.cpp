#include "engine/engine_services.h"

#include <algorithm>

#include "engine/engine_deferred_events.h"
#include "engine/engine_events.h"
#include "engine/engine_pipeline.h"
#include "engine/engine_setup_turn.h"
#include "engine/engine_zone_moves.h"
#include "engine/engine_internal.h"

namespace zelk::engine::detail {

GameResult accept(const GameState& before, GameState after) {
  ImmutableList<GameEvent> events = eventsSince(before, after);
  if (!after.cardsDrawnThisActionByPlayer.empty()) {
    after = after.copyWith({.cardsDrawnThisActionByPlayer = OrderedMap<std::string, std::int64_t>{}});
  }
  return GameResult::acceptedWith(std::move(after), std::move(events));
}

GameState appendCardMoveMotionHints(const GameState& state, const std::vector<GameCard>& cards,
                                    CardMoveMotionDestination destination, const std::string& ownerPlayerId,
                                    CardMoveMotionSource source) {
  if (cards.empty()) return state;
  std::vector<CardMoveMotionHint> hints = state.cardMoveMotionHints.vector();
  for (const auto& card : cards) {
    hints.push_back(CardMoveMotionHint{.ownerPlayerId = ownerPlayerId, .source = source, .destination = destination,
                                       .cardInstanceId = card.instanceId});
  }
  return state.copyWith({.cardMoveMotionHints = ImmutableList<CardMoveMotionHint>(std::move(hints))});
}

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

OrderedMap<std::string, std::int64_t> knownHandCounterByInstanceId(const GameState&, const std::string&) { return {}; }

PendingEffect pendingWithPublicRevealedCardsForCurrentStep(const GameState&, const PendingEffect& pending, bool) {
  return pending;
}

RevealedCardsReservation revealedCardsReservationForPending(const GameState&, const PendingEffect&) {
  return RevealedCardsReservation::none();
}

ImmutableList<PublicSecondHandView> publicSecondHandViews(const GameState&) { return {}; }

namespace {

// Each id once, in its first place; empty ids dropped.
std::vector<std::string> orderedUniqueIds(const ImmutableList<std::string>& ids) {
  std::vector<std::string> unique;
  for (const auto& id : ids) {
    if (!id.empty() && std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
  }
  return unique;
}

}  // namespace

// The cards listed as shown from the hand; the looked cards a step puts into the hand
// join them with the deck-look topic.
ImmutableList<PublicCardRevealView> publicHandCardRevealViewsForPending(const GameState& state,
                                                                       const PendingEffect& pending) {
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return {};
  std::vector<PublicCardRevealView> views;
  for (const auto& id : orderedUniqueIds(pending.publicRevealedHandCardIds)) {
    const auto found = std::find_if(owner->hand.begin(), owner->hand.end(),
                                    [&](const GameCard& card) { return card.instanceId == id; });
    if (found == owner->hand.end()) continue;
    std::optional<std::int64_t> lifeIndex;
    if (const RevealedCardOrigin* origin = pending.revealedCardOrigins.find(id);
        origin && origin->zone == RevealedCardOriginZone::life) {
      lifeIndex = origin->index;
    }
    views.push_back(PublicCardRevealView{.id = pending.id + ":hand:" + id,
                                         .ownerPlayerId = pending.ownerPlayerId,
                                         .zone = PublicCardRevealZone::hand,
                                         .card = *found,
                                         .index = lifeIndex,
                                         .sourceInstanceId = pending.sourceCard.instanceId,
                                         .pendingEffectId = pending.id,
                                         .handIndex = found - owner->hand.begin()});
  }
  return ImmutableList<PublicCardRevealView>(std::move(views));
}

// The hand cards the effect shows; the other reveals join them with the reveals topic.
std::vector<std::string> publicRevealedCardIdsForPending(const GameState&, const PendingEffect& pending,
                                                         const std::string&) {
  return orderedUniqueIds(pending.publicRevealedHandCardIds);
}

ImmutableList<CardMoveMotionHint> publicCardMoveMotionHintsForViewer(const ImmutableList<CardMoveMotionHint>& hints,
                                                                     const std::string& viewerPlayerId) {
  // A card put into a deck stays known only to the player whose deck it joined.
  std::vector<CardMoveMotionHint> shown;
  for (auto hint : hints) {
    if (hint.ownerPlayerId != viewerPlayerId) hint.cardInstanceId.reset();
    shown.push_back(std::move(hint));
  }
  return ImmutableList<CardMoveMotionHint>(std::move(shown));
}

ImmutableList<PieceMotionIntent> publicPieceMotionIntentsForViewer(const GameState&,
                                                                   const ImmutableList<PieceMotionIntent>& intents,
                                                                   const std::string&, PublicViewAudience) {
  return intents;
}

ImmutableList<PublicCardRevealView> publicCardRevealViews(const GameState&, const std::string&) { return {}; }

ImmutableList<PendingEffectChoiceView> publicPendingEffectChoiceViews(const GameState&, const std::string&) {
  return {};
}

ImmutableList<GameLogEntry> publicGameLogForViewer(const GameState& state, const std::string&) {
  return ImmutableList<GameLogEntry>(state.gameLog.vector());
}

ImmutableList<RevealedLifeCardView> revealedLifeCardsForViewer(const GameState&, const GamePlayer& player,
                                                               const std::string&) {
  std::vector<RevealedLifeCardView> revealed;
  for (std::size_t i = 0; i < player.life.size(); ++i) {
    if (player.life[i].faceUp) revealed.push_back({static_cast<std::int64_t>(i), player.life[i]});
  }
  return ImmutableList<RevealedLifeCardView>(std::move(revealed));
}

bool hasPendingTriggerLifeSlot(const GameState&, const std::string&) { return false; }

std::optional<LifeCard> pendingTriggerLifeForViewer(const GameState&, const std::string&, const std::string&) {
  return std::nullopt;
}

PendingEffect pendingAfterRevealedHandCostPublicMove(const GameState&, const PendingEffect& pending,
                                                   const CardMoveDescriptor&, const GameCard&, const std::string&) {
  return pending;
}

std::optional<EffectExecution> returnHandToDeckAndDrawPublicProjection(const GameState&, const GamePlayer&,
                                                                     const EffectDefinition&) {
  return std::nullopt;
}

PendingEffect pendingWithPublicRevealedLookedHandCards(const PendingEffect& pending, const EffectDefinition& effect,
                                                       const std::vector<std::string>& instanceIds) {
  if (effect.selectedDestination != EffectCardDestination::hand || !effect.revealSelectedLookedCards) return pending;
  ImmutableList<std::string> ids = pending.publicRevealedHandCardIds;
  for (const auto& id : instanceIds) {
    if (!id.empty() && !containsId(ids, id)) ids = ids.pushBack(id);
  }
  if (ids.size() == pending.publicRevealedHandCardIds.size()) return pending;
  return pending.copyWith({.publicRevealedHandCardIds = ids});
}

GameState withPermanentPlayMotionGroups(const GameState& finalState, const GameState&, const GameState&) {
  return finalState;
}


namespace {

// The player with the DON!! id taken off the field, or none when it is not there.
std::optional<GamePlayer> withoutFieldDon(const GamePlayer& player, const std::string& donId) {
  for (std::size_t i = 0; i < player.costArea.size(); ++i) {
    if (player.costArea[i].id == donId) return player.copyWith({.costArea = player.costArea.erase(i)});
  }
  const auto detach = [&](const BoardCard& card) -> std::optional<BoardCard> {
    for (std::size_t i = 0; i < card.attachedDonIds.size(); ++i) {
      if (card.attachedDonIds[i] == donId) return card.copyWith({.attachedDonIds = card.attachedDonIds.erase(i)});
    }
    return std::nullopt;
  };
  if (auto leader = detach(player.leader)) return player.copyWith({.leader = *leader});
  for (std::size_t i = 0; i < player.characters.size(); ++i) {
    if (auto character = detach(player.characters[i])) {
      return player.copyWith({.characters = player.characters.set(i, *character)});
    }
  }
  return std::nullopt;
}

GameState withDonReturned(const GameState& state, const GamePlayer& player, const std::string& donId) {
  const GamePlayer next = player.copyWith({.donDeck = player.donDeck.insert(0, DonCard{.id = donId})});
  return state.copyWith({.players = replacePlayer(state.players, next)});
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Stand-ins of the topics that build on the pending-effect queue and its choices.

// Effect plans: the execution of a step.
// Only the answer is checked; no executor runs yet.
namespace {

BoardEffectDescriptor plainBoardEffect(const EffectDefinition& effect, BoardEffectAction action,
                                       bool requiresCharacter = false) {
  const std::string text = "Choose a valid target.";
  return BoardEffectDescriptor{.action = action, .target = effect.target, .selectionKey = effect.selectionKey,
                               .filter = effect.filter, .selectionMode = effect.selectionMode,
                               .promptMessage = text, .notOnFieldMessage = text, .illegalTargetMessage = text,
                               .mismatchMessage = text, .amount = effect.amount, .duration = effect.modifierDuration,
                               .keyword = effect.keyword, .requiresCharacter = requiresCharacter,
                               .selectionAmount = effect.selectionAmount,
                               .reusePreviousSelection = effect.reusePreviousSelection};
}

}  // namespace

// The zone choices.
#define ZELK_NO_ZONE_CHOICE(name)                                                                       \
  std::optional<PendingChoiceDescriptor> name(const GameState&, const PendingEffect&,                  \
                                              const std::vector<EffectDefinition>&) {                   \
    return std::nullopt;                                                                               \
  }
#undef ZELK_NO_ZONE_CHOICE

// Player views: a DON!! cost that the public DON!! of the owner can never pay.
bool abilityHasImpossiblePublicDonCost(const GameState& state, const PendingEffect& pending) {
  std::int64_t restDon = 0;
  std::int64_t donMinus = 0;
  bool hasDonCost = false;
  for (const auto& cost : pending.ability.costs) {
    if (cost.action == CostAction::rest && cost.subject == CostSubject::don) {
      restDon += cost.amount;
      hasDonCost = true;
    } else if (cost.action == CostAction::donMinus && cost.subject == CostSubject::none) {
      donMinus += cost.minAmount.value_or(cost.amount);
      hasDonCost = true;
    }
  }
  if (!hasDonCost) return false;
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return true;
  const auto activeDon = std::count_if(owner->costArea.begin(), owner->costArea.end(),
                                       [](const DonCard& don) { return !don.rested; });
  return restDon > activeDon || donMinus > donOnFieldCount(*owner);
}

// ---- Stand-ins the Life, deck and DON!! effects call.
std::optional<LifeLookReturnMotionHint> lifeLookReturnMotionHintForOrder(const GameState&, const PendingEffect&,
                                                                         const std::vector<std::string>&,
                                                                         const std::string&) {
  return std::nullopt;
}


// ---------------------------------------------------------------------------------------
// Stand-ins the resolution step machine calls.

bool triggerSourceMovesOutsideTrash(const PendingEffect& pending) {
  if (pending.sourceZone != "life") return false;
  return std::any_of(pending.ability.effects.begin(), pending.ability.effects.end(), [](const EffectDefinition& effect) {
    return playFromZonePlaysPendingSource(effect) ||
           (effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::pendingSource &&
            effect.zoneMoveDestination != EffectZoneMoveDestination::trash);
  });
}

}  // namespace zelk::engine::detail
