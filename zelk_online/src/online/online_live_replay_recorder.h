#pragma once

// Assembles the replay of the match being played from the messages the client already
// receives, so that the replay can be shown the moment the match ends without fetching
// it. It follows one match at a time and never fails: a replay it cannot assemble is
// simply not prepared, and the screen then fetches it from the server.

#include "match_messages.h"
#include "match_snapshot.h"
#include "replay_records.h"

#include "models/game_action.h"
#include "models/game_event.h"

#include <boost/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zelk::online {

namespace detail {
// One recorded position: the snapshot, and the action and events that led to it.
struct LiveReplayFrameDraft {
  protocol::OnlineMatchSnapshot snapshot;
  std::optional<engine::GameAction> action;
  std::vector<engine::GameEvent> events;
};

// One recorded step of a match synchronised by state patches.
struct CompactLiveReplayFrameDraft {
  boost::json::array patch;
  std::optional<engine::GameAction> action;
  std::vector<engine::GameEvent> events;
};
}  // namespace detail

class OnlineLiveReplayRecorder {
 public:
  // The snapshot the match synchronisation derives from a compact state and the snapshot
  // keys of a payload ("viewerPlayerId", "roomId", "serverActionSequence", "replayId",
  // "replayStatus", ...).
  using SnapshotFromWireState =
      std::function<protocol::OnlineMatchSnapshot(const boost::json::object& state, const boost::json::object& payload)>;

  // Without a builder, the snapshot is the viewer's view of the decoded state.
  explicit OnlineLiveReplayRecorder(SnapshotFromWireState snapshotFromWireState = {});

  // A full snapshot ("matchSnapshot"); a new match id starts the recording over.
  void recordSnapshot(const protocol::OnlineMatchSnapshot& snapshot);
  // An acknowledged action ("actionAccepted", "opponentAction"); one that completes the
  // match prepares its replay.
  void recordAction(const protocol::OnlineActionAck& ack);
  // An applied state patch; the acknowledgement carries the client's snapshot after it.
  // `currentRoomId` is the room of the client's match snapshot, when it has one.
  void recordCompactAction(const protocol::OnlineActionAck& ack, const boost::json::array& patch,
                           const std::optional<std::string>& currentRoomId = std::nullopt);
  // Forgets the match, every recorded position and step, and every prepared replay.
  void reset();
  // A bootstrap at sequence 0: the recording starts over from this compact state.
  void startFromBootstrap(const std::string& matchId, const boost::json::object& compactState);

  [[nodiscard]] bool hasPreparedReplay(const std::string& replayId) const;
  [[nodiscard]] std::optional<protocol::OnlineReplayData> takePreparedReplay(const std::string& replayId);

  [[nodiscard]] const std::optional<std::string>& matchId() const { return matchId_; }
  [[nodiscard]] std::size_t recordedPositionCount() const { return frames_.size(); }
  [[nodiscard]] std::size_t recordedStepCount() const { return compactFrames_.size(); }

 private:
  void prepare(const protocol::OnlineLiveReplayCompletion& completion);
  void prepareCompact(const protocol::OnlineLiveReplayCompletion& completion, const std::optional<std::string>& roomId);

  SnapshotFromWireState snapshotFromWireState_;
  std::optional<std::string> matchId_;
  std::map<std::int64_t, detail::LiveReplayFrameDraft> frames_;
  std::map<std::int64_t, detail::CompactLiveReplayFrameDraft> compactFrames_;
  std::optional<boost::json::object> compactBaseState_;
  std::map<std::string, protocol::OnlineReplayData> prepared_;
};

}  // namespace zelk::online
