/*
 * Prepares motion intents and card-move hints for one viewer: each entry is kept in its place, and
 * what the viewer may not know is cleared from a copy. The intent pass first counts the
 * active-to-rest DON!! poses of each owner, because the slot numbers given out in the second pass
 * depend on that total. The second pass then decides for each intent whether it is followed by
 * slot, whether the card's identity may stay, and which index each endpoint shows. Slots and
 * visibility are read from the given state, which has to be the one reached after the moves. Hints
 * take a simpler path, judged by their source and owner alone.
 */
#include <algorithm>
#include <map>

#include "engine/engine_internal.h"
#include "engine/engine_motion_intents.h"

namespace zelk::engine::detail {
namespace {

// A missing value is written as the word null, so a group key keeps the same number of parts
// whether or not a target or pose is set.
std::string textOf(const std::optional<std::string>& value) { return value ? *value : "null"; }
std::string textOf(const std::optional<bool>& value) { return value ? (*value ? "true" : "false") : "null"; }

// Another player's DON!! (or any DON!! for an observer) is followed by slot, not by card.
bool isPublicDonMotion(const PieceMotionIntent& intent, const std::string& viewerPlayerId,
                       PublicViewAudience audience) {
  return intent.kind == PieceMotionKind::don &&
         (audience == PublicViewAudience::observer || intent.ownerPlayerId != viewerPlayerId);
}

// A missing pose compares unequal to a set one, so a move with only one known pose counts as a
// change, while two missing poses do not.
bool isCostAreaPoseChange(const PieceMotionIntent& intent) {
  return intent.source.zone == PieceMotionZone::costArea && intent.destination.zone == PieceMotionZone::costArea &&
         intent.sourceRested != intent.destinationRested;
}

std::int64_t restedCostDonCount(const GameState& state, const std::string& ownerPlayerId) {
  const GamePlayer* owner = findPlayer(state, ownerPlayerId);
  // An unknown owner counts as 0 rested cards, which makes the slot calculation in the intent pass
  // start at 0.
  if (!owner) return 0;
  return std::count_if(owner->costArea.begin(), owner->costArea.end(), [](const DonCard& don) { return don.rested; });
}

// Where a DON!! card from the DON!! deck now stands among the owner's public cost-area
// cards of its pose.
std::optional<std::int64_t> publicCostAreaIndexOfArrival(const GameState& state, const PieceMotionIntent& intent) {
  if (!intent.cardInstanceId) return std::nullopt;
  const GamePlayer* owner = findPlayer(state, intent.ownerPlayerId);
  if (!owner) return std::nullopt;
  // The view lists public slot ids, so the card's own id has to be translated before the two can
  // be compared.
  const std::string slotId = publicDonPresentationIdForCanonicalId(*owner, *intent.cardInstanceId);
  const bool rested = intent.destinationRested.value_or(false);
  const PublicDonPlayerView view = publicDonViewForViewer(*owner, intent.ownerPlayerId, PublicViewAudience::observer);
  // Only cards of the arriving pose advance the position. In a cost area of rested, active,
  // active, the last card gets 1, not 2.
  std::int64_t position = 0;
  for (const auto& don : view.costArea) {
    if (don.rested != rested) continue;
    if (don.id == slotId) return position;
    ++position;
  }
  // Without a match the caller leaves the endpoint's index as it was.
  return std::nullopt;
}

// A card that comes from the deck or from face-down Life and now lies face-down in Life, or
// that goes from face-down Life into the deck, has been seen by nobody, its owner included:
// the view shows it by its place alone.
bool unseenCardBetweenHiddenZones(const GameState& state, const PieceMotionIntent& intent) {
  // A card that was face up at its source has been seen, so the ordinary rules decide about it.
  if (intent.kind != PieceMotionKind::card || !intent.cardInstanceId || intent.sourceFaceUp) return false;
  const GamePlayer* owner = findPlayer(state, intent.ownerPlayerId);
  if (!owner) return false;
  const std::string& id = *intent.cardInstanceId;
  if (intent.source.zone == PieceMotionZone::life && intent.destination.zone == PieceMotionZone::deck) {
    // The card must still be in the deck in this state; if it has moved on since, this rule no
    // longer hides it.
    return std::any_of(owner->deck.begin(), owner->deck.end(), [&](const GameCard& card) { return card.instanceId == id; });
  }
  if (intent.destination.zone != PieceMotionZone::life) return false;
  if (intent.source.zone != PieceMotionZone::deck && intent.source.zone != PieceMotionZone::life) return false;
  // The Life card's present face decides, so one that now lies face up there is left to the
  // ordinary rules.
  return std::any_of(owner->life.begin(), owner->life.end(),
                     [&](const LifeCard& life) { return !life.faceUp && life.card.instanceId == id; });
}

}  // namespace

bool pieceMotionZoneIsPublic(PieceMotionZone zone) {
  // With no default label, compilers can warn when a zone is added and not sorted here; the return
  // after the switch covers values outside the enum.
  switch (zone) {
    case PieceMotionZone::trash:
    case PieceMotionZone::leader:
    case PieceMotionZone::character:
    case PieceMotionZone::stage: return true;
    case PieceMotionZone::deck:
    case PieceMotionZone::hand:
    case PieceMotionZone::life:
    case PieceMotionZone::donDeck:
    case PieceMotionZone::costArea:
    case PieceMotionZone::attachedDon: return false;
  }
  return false;
}

// The moved DON!! card's id is left out on purpose of the key, so cards of one owner that make the
// same move in the same step share a group and are told apart by ordinal. Three DON!! rested
// together in step 0 share one key and get ordinals 0, 1 and 2.
std::string publicDonMotionGroup(const PieceMotionIntent& intent) {
  return intent.ownerPlayerId + ":" + std::to_string(intent.step) + ":" + std::string(enumName(intent.source.zone)) +
         ":" + textOf(intent.source.targetInstanceId) + ":" + std::string(enumName(intent.destination.zone)) + ":" +
         textOf(intent.destination.targetInstanceId) + ":" + textOf(intent.sourceRested) + ":" +
         textOf(intent.destinationRested);
}

// Both poses must be known: a missing one equals neither false nor true, so such a move does not
// match.
bool isActiveToRestCostDonPose(const PieceMotionIntent& intent) {
  return intent.kind == PieceMotionKind::don && intent.source.zone == PieceMotionZone::costArea &&
         intent.destination.zone == PieceMotionZone::costArea && intent.sourceRested == false &&
         intent.destinationRested == true;
}

bool pieceMotionIdentityIsVisible(const GameState& state, const PieceMotionIntent& intent,
                                  const std::string& viewerPlayerId) {
  // This has to come before the owner shortcut, since here even the owner must not learn which
  // card moved.
  if (unseenCardBetweenHiddenZones(state, intent)) return false;
  if (intent.ownerPlayerId == viewerPlayerId) return true;
  if (intent.kind == PieceMotionKind::don) return false;
  // The source's pending effect takes precedence; the destination's is used only if the source
  // names none.
  const auto& pendingId = intent.source.pendingEffectId ? intent.source.pendingEffectId
                                                         : intent.destination.pendingEffectId;
  if (pendingId && intent.cardInstanceId) {
    const auto pending = std::find_if(state.pendingEffects.begin(), state.pendingEffects.end(),
                                      [&](const PendingEffect& effect) { return effect.id == *pendingId; });
    if (pending != state.pendingEffects.end()) {
      // While the pending effect is still in the state, its revealed list alone decides, even if
      // one end of the move is a public zone. Once the effect is gone, the zone rules below apply.
      return containsId(publicRevealedCardIdsForPending(state, *pending, viewerPlayerId), *intent.cardInstanceId);
    }
  }
  if (intent.sourceFaceUp) return true;
  // One public end is enough: hand to character shows the card, deck to hand does not.
  return pieceMotionZoneIsPublic(intent.source.zone) || pieceMotionZoneIsPublic(intent.destination.zone);
}

PieceMotionEndpoint publicPieceMotionEndpointForViewer(const GameState& state, const PieceMotionIntent& intent,
                                                       const PieceMotionEndpoint& endpoint,
                                                       const std::string& viewerPlayerId,
                                                       std::optional<std::int64_t> activeToRestDestinationIndex,
                                                       bool publicDonMotion, std::optional<std::int64_t> groupOrdinal,
                                                       bool isSource) {
  PieceMotionEndpoint shown = endpoint;
  if (!publicDonMotion) {
    // The opponent's hand positions stay hidden.
    if (intent.ownerPlayerId != viewerPlayerId && endpoint.zone == PieceMotionZone::hand) shown.index.reset();
    return shown;
  }
  if (isSource) {
    // The real index would tell the viewer which card moved, so its ordinal within the group takes
    // its place.
    shown.index = groupOrdinal;
  } else if (isCostAreaPoseChange(intent)) {
    // Cards being rested use the slot worked out from the rested count; cards being set active
    // have none and use their ordinal.
    shown.index = activeToRestDestinationIndex ? activeToRestDestinationIndex : groupOrdinal;
  } else if (endpoint.zone != PieceMotionZone::costArea) {
    // The destination's own index stays.
  } else if (intent.source.zone == PieceMotionZone::donDeck) {
    // If the card is not found among the owner's public slots, the index already on the endpoint
    // stays.
    if (const auto index = publicCostAreaIndexOfArrival(state, intent)) shown.index = index;
  } else {
    shown.index = groupOrdinal;
  }
  return shown;
}

ImmutableList<PieceMotionIntent> publicPieceMotionIntentsForViewer(const GameState& state,
                                                                   const ImmutableList<PieceMotionIntent>& intents,
                                                                   const std::string& viewerPlayerId,
                                                                   PublicViewAudience audience) {
  if (intents.empty()) return intents;
  std::map<std::string, std::int64_t> posesByOwner;
  // The totals must be complete before the second pass, since the first rested slot is counted
  // back from the end of the rested cards.
  for (const auto& intent : intents) {
    if (isPublicDonMotion(intent, viewerPlayerId, audience) && isActiveToRestCostDonPose(intent)) {
      ++posesByOwner[intent.ownerPlayerId];
    }
  }
  std::map<std::string, std::int64_t> posesSeen;
  std::map<std::string, std::int64_t> groupOrdinals;
  std::vector<PieceMotionIntent> shown;
  shown.reserve(intents.size());
  for (std::size_t i = 0; i < intents.size(); ++i) {
    const PieceMotionIntent& intent = intents[i];
    const bool publicDon = isPublicDonMotion(intent, viewerPlayerId, audience);
    std::optional<std::string> group;
    std::optional<std::int64_t> ordinal;
    std::optional<std::int64_t> restIndex;
    if (publicDon) {
      group = publicDonMotionGroup(intent);
      ordinal = groupOrdinals[*group]++;
      if (isActiveToRestCostDonPose(intent)) {
        const std::int64_t rested = restedCostDonCount(state, intent.ownerPlayerId);
        const std::int64_t total = posesByOwner[intent.ownerPlayerId];
        // The newly rested cards are given the last rested slots. With 5 rested now and 2 poses, 5
        // - 2 = 3, so they get 3 and 4. With 1 rested and 2 poses the difference of -1 is clamped
        // to 0, so the slot never starts below zero.
        restIndex = posesSeen[intent.ownerPlayerId]++ + std::clamp<std::int64_t>(rested - total, 0, rested);
      }
    }
    PieceMotionIntent copy = intent;
    // The id is rebuilt from the list position, so nothing held in the earlier id is passed on,
    // and since no intent is dropped the same move has the same id for each viewer.
    copy.motionId = "motion:" + std::to_string(i);
    // The DON!! test comes first because an observer's id may equal the owner's, in which case the
    // identity check alone could let the ids stay.
    if (publicDon || !pieceMotionIdentityIsVisible(state, intent, viewerPlayerId)) {
      copy.cardInstanceId.reset();
      copy.cardPublicId.reset();
      copy.causeInstanceId.reset();
    }
    copy.source = publicPieceMotionEndpointForViewer(state, intent, intent.source, viewerPlayerId, restIndex, publicDon,
                                                     ordinal, true);
    copy.destination = publicPieceMotionEndpointForViewer(state, intent, intent.destination, viewerPlayerId, restIndex,
                                                          publicDon, ordinal, false);
    if (publicDon) {
      copy.timingGroupId = "public-don-motion:" + *group;
      copy.timingOrdinal = ordinal;
    }
    shown.push_back(std::move(copy));
  }
  return ImmutableList<PieceMotionIntent>(std::move(shown));
}

// Hand and pending-source cards are shown to their owner only, while cards from Life or the deck
// stay unnamed even for the owner.
bool cardMoveMotionHintIdentityIsVisible(const CardMoveMotionHint& hint, const std::string& viewerPlayerId) {
  switch (hint.source) {
    case CardMoveMotionSource::trash:
    case CardMoveMotionSource::fieldCharacter:
    case CardMoveMotionSource::stage: return true;
    case CardMoveMotionSource::hand:
    case CardMoveMotionSource::pendingSource: return hint.ownerPlayerId == viewerPlayerId;
    case CardMoveMotionSource::life:
    case CardMoveMotionSource::deck: return false;
  }
  return false;
}

ImmutableList<CardMoveMotionHint> publicCardMoveMotionHintsForViewer(const ImmutableList<CardMoveMotionHint>& hints,
                                                                     const std::string& viewerPlayerId) {
  if (hints.empty()) return hints;
  std::vector<CardMoveMotionHint> shown;
  shown.reserve(hints.size());
  // The loop takes each hint by value, so clearing the id leaves the shared list untouched.
  for (auto hint : hints) {
    if (!cardMoveMotionHintIdentityIsVisible(hint, viewerPlayerId)) hint.cardInstanceId.reset();
    shown.push_back(std::move(hint));
  }
  return ImmutableList<CardMoveMotionHint>(std::move(shown));
}

}  // namespace zelk::engine::detail
