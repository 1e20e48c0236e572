#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game_scene/motion/motion_snapshot.h"
#include "models/motion_records.h"

namespace zelk::online::game_scene::motion {

// Where one end of a piece-motion intent is drawn in one snapshot.
struct SceneResolvedPieceMotionEndpoint {
  SceneRect rect{};
  std::string slotKey{};
  // None when only an anchor or a computed lane slot was found.
  std::optional<SceneMotionEntry> entry{};

  friend bool operator==(const SceneResolvedPieceMotionEndpoint&, const SceneResolvedPieceMotionEndpoint&) = default;
};

// Pending effect id -> number of cards of its packet.
using SceneMotionPacketSizes = OrderedMap<std::string, std::int64_t>;

struct SceneMotionEndpointOrdinals {
  // Which anonymous DON!! of the opponent's active cost area an attach takes, counted from the right.
  std::optional<std::int64_t> anonymousDonSource{};
  // The slot a card arriving in a hidden hand takes.
  std::optional<std::int64_t> hiddenHandLocalIndex{};
  // The how-manieth card leaving a hidden hand, taken from its right end.
  std::optional<std::int64_t> hiddenHandSourceVisual{};
};

// None when the end cannot be placed: the owner has no anchors, a board or DON!! end has no
// entry, or a packet end lies outside its packet or a lane without area.
[[nodiscard]] std::optional<SceneResolvedPieceMotionEndpoint> resolvePieceMotionEndpoint(
    const engine::PieceMotionEndpoint& endpoint, const engine::PieceMotionIntent& intent,
    const SceneMotionPacketSizes& packetSizes, const SceneMotionSnapshot& snapshot, bool isSource,
    const SceneMotionEndpointOrdinals& ordinals = {});

// An end inside a pending effect's packet that the snapshot does not show.
[[nodiscard]] std::optional<SceneResolvedPieceMotionEndpoint> resolveVirtualPendingEndpoint(
    const engine::PieceMotionEndpoint& endpoint, const engine::PieceMotionIntent& intent,
    const SceneMotionPacketSizes& packetSizes, const SceneMotionSnapshot& snapshot);

[[nodiscard]] const SceneMotionEntry* pieceMotionEntry(const SceneMotionSnapshot& snapshot,
                                                       const engine::PieceMotionIntent& intent,
                                                       const engine::PieceMotionEndpoint& endpoint,
                                                       std::optional<std::int64_t> anonymousOrdinal, bool isSource);
[[nodiscard]] bool pieceMotionEntryMatchesEndpoint(const SceneMotionEntry& entry,
                                                   const engine::PieceMotionEndpoint& endpoint);

// An anonymous active DON!! the opponent attaches from the cost area.
[[nodiscard]] bool usesOpponentRightAnonymousActiveAttachSource(const SceneMotionSnapshot& snapshot,
                                                                const engine::PieceMotionIntent& intent);
// 0, 1, 2 ... per owner in list order, by motion id, for the intents the test above picks.
[[nodiscard]] OrderedMap<std::string, std::int64_t> anonymousAttachSourceOrdinals(
    const SceneMotionSnapshot& snapshot, const ImmutableList<engine::PieceMotionIntent>& intents);

}  // namespace zelk::online::game_scene::motion
