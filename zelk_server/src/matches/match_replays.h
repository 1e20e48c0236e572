#pragma once

// The replays a finished match leaves behind: one per player, each showing the match
// from that player's side, kept by the replay service and announced with the last action
// so that the client can show it at once.

#pragma push_macro("slots")
#undef slots
#include "compact_replay.h"
#include "game_engine.h"
#include "ranked_records.h"
#include "replay_records.h"
#pragma pop_macro("slots")
#include "matches/relayed_actions.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelk::server {

// One applied action as the match recorded it.
struct RecordedMatchAction {
  std::int64_t serverActionSequence = 0;
  std::string actorId;
  engine::GameAction action;
  // Everything the action and its forced steps brought; only the actor sees them.
  std::vector<engine::GameEvent> events;
  // The action as each player may see it, by player id; the action itself where none is given.
  std::map<std::string, std::shared_ptr<const RelayedAction>> viewerActions{};
  // Every player's hand once the action and its forced steps were played.
  protocol::OnlineHandsByPlayerId handsAfter{};
};

// Every player's hand in the state.
[[nodiscard]] protocol::OnlineHandsByPlayerId handsOf(const engine::GameState& state);

struct RecordedMatchSide {
  std::string playerId;
  std::string displayName;
};

// The compact replay of the finished match from `self`'s side.
[[nodiscard]] protocol::OnlineCompactReplayData finishedMatchReplay(const engine::GameState& initialState,
                                                                    const engine::GameState& finalState,
                                                                    const std::vector<RecordedMatchAction>& actions,
                                                                    const RecordedMatchSide& self,
                                                                    const RecordedMatchSide& opponent);

// The summary of a ranked game's replay with the game's place in its series and, for both
// sides, the bounty and the number of ranked games the game left them with; the own side's
// change of bounty too.
void withRankedResult(protocol::OnlineReplaySummary& summary, const protocol::OnlineRankedGameResult& result);

// What the client needs to complete the replay it recorded live: the summary and both
// hands at every position, taken from the expanded replay.
[[nodiscard]] protocol::OnlineLiveReplayCompletion liveReplayCompletion(const protocol::OnlineReplayData& expanded);
// The same from the hands the match recorded as it went, without expanding the replay.
[[nodiscard]] protocol::OnlineLiveReplayCompletion liveReplayCompletion(const protocol::OnlineReplaySummary& summary,
                                                                        const engine::GameState& initialState,
                                                                        const std::vector<RecordedMatchAction>& actions);

}  // namespace zelk::server
