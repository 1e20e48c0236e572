#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "game_scene/motion/motion_snapshot.h"

namespace zelk::online::game_scene::motion {

// Texts that tell whether two snapshots differ in anything a flight could show, kept with a
// queued transition. The comparisons below answer as the texts would without making them, so a
// table rebuilt with nothing new costs one walk over its entries.

[[nodiscard]] std::string motionSnapshotAnimableContentSignature(const SceneMotionSnapshot& snapshot);
// Changes with any change of a piece's identity, place or role, never with rectangles, rested
// flags or drag payloads alone: fourteen parts joined by "#".
[[nodiscard]] std::string motionSnapshotFingerprint(const SceneMotionSnapshot& snapshot);
// Whether the two fingerprints and the two animable content signatures are equal, found in one
// walk without making them. Equal fingerprints mean equal content.
struct SceneMotionSnapshotComparison {
  bool sameFingerprint = false;
  bool sameAnimableContent = false;
};
[[nodiscard]] SceneMotionSnapshotComparison compareMotionSnapshots(const SceneMotionSnapshot& a,
                                                                  const SceneMotionSnapshot& b);
[[nodiscard]] bool haveSameMotionSnapshotFingerprint(const SceneMotionSnapshot& a, const SceneMotionSnapshot& b);
// How many of the two texts above were made since the program started (a built snapshot makes
// each once; the rest are taken from its store).
[[nodiscard]] std::uint64_t motionSnapshotTextsMadeSoFar();
[[nodiscard]] std::string lifeLookReturnHintSignature(const engine::LifeLookReturnMotionHint& hint);
[[nodiscard]] std::string pieceMotionIntentSignature(const engine::PieceMotionIntent& intent);

[[nodiscard]] bool sameServerMotionIdentity(const SceneMotionSnapshot& a, const SceneMotionSnapshot& b);
[[nodiscard]] bool hasSameAnimableContent(const SceneMotionSnapshot& a, const SceneMotionSnapshot& b);
[[nodiscard]] bool snapshotHasUnplayedLifeLookReturnHint(const SceneMotionSnapshot& snapshot,
                                                        const std::unordered_set<std::string>& playedHintSignatures);
// Same server identity, no unplayed hint and the same animable content: only rects or
// rested flags moved, which the views show without flights.
[[nodiscard]] bool isIgnoredLocalMotionSnapshotChange(const SceneMotionSnapshot& previous,
                                                      const SceneMotionSnapshot& next,
                                                      const std::unordered_set<std::string>& playedHintSignatures);

}  // namespace zelk::online::game_scene::motion
