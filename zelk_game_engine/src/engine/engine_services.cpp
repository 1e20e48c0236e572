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

GameState withPermanentPlayMotionGroups(const GameState& finalState, const GameState&, const GameState&) {
  return finalState;
}

bool hasDeckEmptyWinReplacement(const GameState&, const std::string&) { return false; }
bool hasDelayedDeckEmptyLossReplacement(const GameState&, const std::string&) { return false; }

namespace {

}  // namespace

// ---- Looked-deck packets, as the game log reads them ----

std::optional<LookedDeckPacketDescriptor> lookedDeckPacketDescriptorForEffect(const EffectDefinition& effect) {
  if (effect.type != EffectType::lookAtTopDeckCardsAndMoveSelection &&
      effect.type != EffectType::lookAtTopDeckCardsAndAddSelectionToLife) {
    return std::nullopt;
  }
  using Destination = EffectCardDestination;
  const Destination selected = effect.selectedDestination;
  const Destination remaining = effect.remainingDestination;
  const bool supported =
      ((selected == Destination::hand || selected == Destination::life || selected == Destination::field) &&
       remaining == Destination::bottomDeck) ||
      ((selected == Destination::hand || selected == Destination::field) &&
       (remaining == Destination::trash || remaining == Destination::none)) ||
      (selected == Destination::trash && remaining == Destination::bottomDeck) ||
      (selected == Destination::none && (remaining == Destination::topDeck || remaining == Destination::none));
  if (!supported) return std::nullopt;
  LookedDeckPacketDescriptor descriptor{.effect = effect, .choiceZone = PendingEffectChoiceZone::deckTop};
  if (remaining == Destination::bottomDeck) descriptor.remainingPlacements = {"bottom"};
  if (remaining == Destination::topDeck) descriptor.remainingPlacements = {"top"};
  if (remaining == Destination::none) descriptor.remainingPlacements = {"top", "bottom"};
  if (selected != Destination::none) {
    descriptor.selection = LookedDeckPacketSelection{.selectionKey = effect.selectionKey, .destination = selected,
                                                     .amount = effect.selectionAmount};
  }
  return descriptor;
}

std::vector<std::string> lookedDeckPacketSelectionKeys(const std::string& selectionKey, std::int64_t count) {
  if (count <= 1) return {selectionKey};
  std::vector<std::string> keys;
  for (std::int64_t i = 1; i <= count; ++i) keys.push_back(selectionKey + std::to_string(i));
  return keys;
}

// ---------------------------------------------------------------------------------------
// Stand-ins of the topics that build on the pending-effect queue and its choices.

// Effect plans: the execution of a step.
// Only the answer is checked; no executor runs yet.
EffectExecution executeEffects(const GameState& state, const PendingEffect& pending, const GameAction& action) {
  return EffectExecution{.state = state, .error = pendingChoiceActionError(state, pending, action)};
}

// Effect plans, deck looks, restriction effects and replacements (the packet descriptor
// stands in with the game log's rough form above).

bool lookedDeckPacketRemainingPlacementIsDeterministic(const PendingEffect&, const LookedDeckPacketDescriptor&) {
  return false;
}

std::optional<BoardEffectAction> restrictionBoardAction(const EffectDefinition&) { return std::nullopt; }

bool restrictionNeedsSimpleBoardChoice(const EffectDefinition&) { return false; }

bool restrictionMayTargetLeader(const EffectDefinition& effect) {
  if (effect.type != EffectType::restrictionEffect) return false;
  switch (effect.restrictionAction) {
    case EffectRestrictionAction::attack:
    case EffectRestrictionAction::attackLeader:
    case EffectRestrictionAction::refreshActive:
    case EffectRestrictionAction::rest:
    case EffectRestrictionAction::ko: return true;
    default: return false;
  }
}

bool restrictionEffectUsesCardOrDonRefreshChoice(const EffectDefinition& effect) {
  return effect.type == EffectType::restrictionEffect &&
         effect.restrictionAction == EffectRestrictionAction::refreshActive &&
         (effect.selectionKey == "characterOrDon" || effect.selectionKey == "opponentDon");
}

bool hasEquivalentAttackRestriction(const GameState& state, const std::string& playerId,
                                    const std::string& instanceId) {
  const std::string other = state.otherPlayerId(playerId);
  return std::any_of(state.attackRestrictions.begin(), state.attackRestrictions.end(),
                     [&](const AttackRestriction& restriction) {
                       return restriction.targetInstanceId == instanceId && restriction.requiredTrashHandCount == 0 &&
                              restriction.expiresAtEndOfTurnPlayerId == other;
                     });
}

bool pendingSourcePlayNeedsReplacementChoice(const GameState&, const PendingEffect&) { return false; }

bool playSelectionNeedsReplacementChoice(const GameState&, const PendingEffect&, const EffectDefinition&,
                                         const std::string&) {
  return false;
}

bool playCharacterEffectNeedsReplacementChoice(const GameState&, const PendingEffect&) { return false; }

bool boardChoiceMayOpenReplacement(const GameState&, const PendingEffect&, const EffectDefinition&,
                                   const BoardLocation&) {
  return false;
}

bool isKoReplacementHandTrashSelectionKey(std::string_view key) {
  constexpr std::string_view base = "__koReplacementHandTrash";
  return key == base || key.substr(0, base.size() + 1) == "__koReplacementHandTrash:";
}

std::optional<KoReplacementTarget> pendingKoReplacementTarget(const GameState&, const PendingEffect&) {
  return std::nullopt;
}

std::optional<PendingEffect> stageKoReplacementPaymentChoiceIfNeeded(const GameState&, const PendingEffect&,
                                                                     const GameAction&, const std::string&,
                                                                     const std::string&, const std::string&,
                                                                     const BoardCard&, bool, bool) {
  return std::nullopt;
}

std::optional<PendingChoiceDescriptor> simpleKoReplacementChoice(const GameState&, const PendingEffect&) {
  return std::nullopt;
}

std::optional<PendingChoiceDescriptor> simplePlayCharacterReplacementChoice(const GameState&, const PendingEffect&,
                                                                            const std::vector<EffectDefinition>&) {
  return std::nullopt;
}

std::optional<EffectExecution> resolveOrOfferLeaveFieldReplacement(const GameState&, const PendingEffect&,
                                                                  const CardMoveDescriptor&, const GameAction&,
                                                                  const GameCard&, const std::string&) {
  return std::nullopt;
}

std::vector<GameCard> deckPlayCandidates(const GameState& state, const PendingEffect& pending,
                                         const EffectDefinition& effect) {
  const GamePlayer* owner = findPlayer(state, pending.ownerPlayerId);
  if (!owner) return {};
  if (effect.amount < 1) return owner->deck.vector();
  const auto count = std::min<std::size_t>(static_cast<std::size_t>(effect.amount), owner->deck.size());
  return std::vector<GameCard>(owner->deck.begin(), owner->deck.begin() + static_cast<std::ptrdiff_t>(count));
}

std::vector<GameCard> lookedDeckPlayCandidates(const GameState& state, const PendingEffect& pending,
                                               const EffectDefinition& effect) {
  return deckPlayCandidates(state, pending, effect);
}

CardMoveDescriptor searchDeckAndMoveSelectionMove(const EffectDefinition& effect) {
  const CardMoveDestination destination = effect.selectedDestination == EffectCardDestination::field
                                              ? CardMoveDestination::field
                                              : CardMoveDestination::hand;
  return cardMoveEffect(destination, effect, CardMoveSource::deck);
}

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

EffectCandidateValidation validateLookedDeckPacketCandidate(const GameState&, const PendingEffect&,
                                                            const LookedDeckPacketDescriptor&, const GameCard&,
                                                            const GameAction&) {
  return EffectCandidateValidation{.valid = true};
}


// ---------------------------------------------------------------------------------------
// Stand-ins the resolution step machine calls.

bool justChoseLookCount(const PendingEffect& pending, const EffectDefinition& effect, const GameAction& action) {
  return effect.type == EffectType::lookAtTopDeckCardsAndMoveSelection && effect.lookUpTo &&
         action.selectedTargets.contains("lookCount") && !pending.revealedCards.empty() &&
         !pending.revealedChoiceResolved;
}

std::int64_t selectedLookCount(const GameState&, const PendingEffect& pending, const EffectDefinition&,
                               const GameAction& action) {
  const std::string* value = action.selectedTargets.find("lookCount");
  const std::string prefix = pending.id + ":look:";
  if (!value || value->substr(0, prefix.size()) != prefix) return 0;
  return parseConditionInteger(std::string_view(*value).substr(prefix.size())).value_or(0);
}

bool progressiveLookedDeckPacketSelectionCanContinue(const GameState&, const PendingEffect&, const EffectDefinition&,
                                                     const GameAction&) {
  return false;
}

bool pendingAwaitsLookedDeckFieldReplacement(const GameState&, const PendingEffect&) { return false; }

bool pendingAwaitsMultiPlayCharacterReplacement(const GameState&, const PendingEffect&) { return false; }

PlayReplacementStaging stagePlayCharacterReplacementChoiceIfNeeded(const GameState&, const PendingEffect&,
                                                                   const GameAction&) {
  return {};
}

bool pendingAwaitsKoReplacement(const PendingEffect& pending) {
  return pending.storedSelectedTargets.contains("__koReplacementTarget") &&
         pending.storedSelectedTargets.contains("__koReplacementOwner");
}

bool pendingAwaitsCombatKoReplacement(const PendingEffect& pending) {
  const std::string* combat = pending.storedSelectedTargets.find("__koReplacementCombat");
  return pendingAwaitsKoReplacement(pending) && combat && *combat == "true";
}

bool pendingAwaitsLeaveFieldReplacement(const PendingEffect& pending) {
  const std::string* leaveField = pending.storedSelectedTargets.find("__koReplacementLeaveField");
  return pendingAwaitsKoReplacement(pending) && leaveField && *leaveField == "true";
}

bool triggerSourceMovesOutsideTrash(const PendingEffect& pending) {
  if (pending.sourceZone != "life") return false;
  return std::any_of(pending.ability.effects.begin(), pending.ability.effects.end(), [](const EffectDefinition& effect) {
    return playFromZonePlaysPendingSource(effect) ||
           (effect.type == EffectType::zoneMoveEffect && effect.zoneMoveSource == EffectZoneMoveSource::pendingSource &&
            effect.zoneMoveDestination != EffectZoneMoveDestination::trash);
  });
}

}  // namespace zelk::engine::detail
