#pragma once

#include <optional>
#include <string>

#include "game_scene/motion/motion_flight.h"

namespace zelk::online::game_scene::motion {

// What the comparison asks of a pair of entries (the piece before and after) when it
// plans a flight.

// Zones whose moves the engine's piece-motion intents describe.
[[nodiscard]] bool isCanonicalPieceMotionZone(SceneMotionZone zone);
[[nodiscard]] bool isPacketZone(SceneMotionZone zone);
[[nodiscard]] bool isHandLikeZone(SceneMotionZone zone);

[[nodiscard]] IdSet movingCardIdsForEntry(const SceneMotionEntry& entry);
[[nodiscard]] IdSet movingDonIdsForEntry(const SceneMotionEntry& entry);
[[nodiscard]] IdSet movingCardIdsForEntries(const SceneMotionEntry& a, const SceneMotionEntry& b);
[[nodiscard]] IdSet movingDonIdsForEntries(const SceneMotionEntry& a, const SceneMotionEntry& b);
[[nodiscard]] IdSet hiddenCardIdsForTarget(const SceneMotionEntry& entry);
[[nodiscard]] IdSet hiddenDonIdsForTarget(const SceneMotionEntry& entry);
[[nodiscard]] IdSet hiddenSlotKeysForTarget(const SceneMotionEntry& entry);
// A face-down card flies as the generic back.
[[nodiscard]] SceneMotionVisual flightVisualForEntry(const SceneMotionEntry& entry);

[[nodiscard]] std::optional<SceneCardRestAnimationDirection> restAnimationDirectionForFlight(
    const SceneMotionEntry& previous, SceneMotionZone nextZone, const SceneMotionEntry& next);
[[nodiscard]] std::optional<std::string> lifeLookReturnStaggerGroupKey(const SceneMotionEntry& previous,
                                                                       SceneMotionZone nextZone);
[[nodiscard]] std::optional<std::string> tw10058SecondHandPlayStaggerGroupKey(const SceneMotionEntry& previous,
                                                                              const SceneMotionEntry& next);
// A card entering the board counts as played from a hand-like zone when it lay in the hand, the
// prepared hand, the revealed cards or a public second hand, or, unseen before (a hidden hand),
// when its owner's hand count dropped.
[[nodiscard]] bool isIncomingFieldPlayFromHandLikeZone(const SceneMotionSnapshot& previous,
                                                       const SceneMotionSnapshot& next,
                                                       const SceneMotionEntry& nextEntry);
// The first board entry of the next snapshot at that slot that is such a play.
[[nodiscard]] const SceneMotionEntry* incomingBoardEntryForReplacementSlot(const SceneMotionSnapshot& previous,
                                                                           const SceneMotionSnapshot& next,
                                                                           const std::string& playerId,
                                                                           const std::string& fieldSlotKey);
// The first board entry of the previous snapshot at that slot that lies in the trash next.
[[nodiscard]] const SceneMotionEntry* removedBoardEntryForReplacementSlot(const SceneMotionSnapshot& previous,
                                                                          const SceneMotionSnapshot& next,
                                                                          const std::string& playerId,
                                                                          const std::string& fieldSlotKey);
// On a full Character area (5 or more before and after) where exactly one Character is played and
// exactly one goes to the trash: the trashed one, whatever slot the new one takes.
[[nodiscard]] const SceneMotionEntry* fullBoardReplacementRemovedCharacter(const SceneMotionSnapshot& previous,
                                                                           const SceneMotionSnapshot& next,
                                                                           const std::string& playerId);
// A Character that replaces a trashed one, in its slot or anywhere on a full Character area, and
// the trashed one share one sequence group, so both flights start together.
[[nodiscard]] std::optional<std::string> fieldReplacementSequenceGroupKeyForIncoming(
    const SceneMotionSnapshot& previous, const SceneMotionSnapshot& next, const SceneMotionEntry& nextEntry);
[[nodiscard]] std::optional<std::string> fieldReplacementSequenceGroupKeyForRemoved(
    const SceneMotionSnapshot& previous, const SceneMotionSnapshot& next, const SceneMotionEntry& previousEntry);
[[nodiscard]] std::optional<std::string> visibleHandLikeSourceSequenceGroupKey(const SceneMotionEntry& previous);
[[nodiscard]] bool flightAllowsCounterEmptyChain(const SceneMotionEntry& previous, const SceneMotionEntry& next);
[[nodiscard]] bool isVisibleLifeLookPacketMove(const SceneMotionEntry& previous, const SceneMotionEntry& next);
[[nodiscard]] SceneMotionSemanticKey sceneMotionSemanticKeyForEntries(const SceneMotionEntry& previous,
                                                                     const SceneMotionEntry& next);
[[nodiscard]] bool entryCoveredByLifeLookReturnHint(const SceneMotionEntry& previous, const SceneMotionSnapshot& next);
// The entry already flies, or its slot is closed by an active flight.
[[nodiscard]] bool entryAlreadyInActiveFlight(const SceneMotionEntry& entry, const IdSet& movingCardIds,
                                              const IdSet& movingDonIds, const IdSet& claimedSlotKeys);

// Rest footprints: the rect turned a quarter about its centre when the card rests on
// arrival (target) or stands up on departure (source).
[[nodiscard]] SceneRect targetRectForRestAnimation(const SceneMotionEntry& entry, const SceneRect& rect,
                                                   std::optional<SceneCardRestAnimationDirection> direction);
[[nodiscard]] SceneRect sourceRectForRestAnimation(const SceneMotionEntry& entry, const SceneRect& rect,
                                                   std::optional<SceneCardRestAnimationDirection> direction);

void addAll(IdSet& into, const IdSet& from);
[[nodiscard]] IdSet singleIdSet(const std::string& id);

}  // namespace zelk::online::game_scene::motion
