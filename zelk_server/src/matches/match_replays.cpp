/*
 * Turns the record of a match into what its players get afterwards. finishedMatchReplay writes one
 * player's compact replay with its summary, and withRankedResult can then add the ranked figures
 * to that summary, matching players by the ids already in it. The two liveReplayCompletion
 * overloads join a summary to a row of hands: one copies them from the frames of an expanded
 * replay, the other takes the hands stored with each recorded action. No state is kept between
 * calls.
 */
#include "matches/match_replays.h"

#include "compact_state_writer.h"
#include "matches/match_wire_forms.h"

#include <chrono>

namespace zelk::server {

protocol::OnlineCompactReplayData finishedMatchReplay(const engine::GameState& initialState,
                                                      const engine::GameState& finalState,
                                                      const std::vector<RecordedMatchAction>& actions,
                                                      const RecordedMatchSide& self,
                                                      const RecordedMatchSide& opponent) {
  // Looks the Leader up in the final state; a player id which that state lacks gives an empty
  // string, not an error.
  const auto leaderOf = [&](const std::string& playerId) {
    for (const auto& player : finalState.players) {
      if (player.playerId == playerId) return player.leader.card.publicId;
    }
    return std::string();
  };
  protocol::OnlineCompactReplayData replay;
  // The player id keeps the two sides of one match apart: match "m1" gives "replay-m1-a" for
  // player "a" and "replay-m1-b" for player "b".
  replay.summary.replayId = "replay-" + finalState.matchId + "-" + self.playerId;
  replay.summary.matchId = finalState.matchId;
  replay.summary.opponentDisplayName = opponent.displayName;
  replay.summary.selfPlayerId = self.playerId;
  replay.summary.opponentPlayerId = opponent.playerId;
  replay.summary.selfLeaderId = leaderOf(self.playerId);
  replay.summary.opponentLeaderId = leaderOf(opponent.playerId);
  replay.summary.result = finalState.winnerPlayerId == self.playerId ? "win" : "loss";
  replay.summary.turnCount = finalState.turnNumber;
  replay.summary.finishedAtUtc =
      std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
  // Written compactly, the built-in cards are not repeated: the reader knows them.
  auto withoutBuiltIns = initialState;
  // Only the copy loses definitions; the state passed in keeps its whole table.
  withoutBuiltIns.cardDefinitions = carriedDefinitions(initialState);
  replay.initialState = protocol::onlineCompactGameStateToJson(withoutBuiltIns);
  replay.actions.reserve(actions.size());
  for (const auto& recorded : actions) {
    // Where a viewer's form was recorded, action() may work it out here, on its first call, and
    // later calls get the stored result. The opponent's actions keep their place in the list but
    // go out with no events, since those may tell what this player was not shown.
    const auto shown = recorded.viewerActions.find(self.playerId);
    replay.actions.push_back({.serverActionSequence = recorded.serverActionSequence,
                              .engineAction = recorded.action,
                              .viewerAction = shown != recorded.viewerActions.end() ? shown->second->action() : recorded.action,
                              .events = recorded.actorId == self.playerId ? recorded.events
                                                                          : std::vector<engine::GameEvent>{}});
  }
  // The server runs each action's forced steps to the end: the replay may need as many.
  replay.maxNoDecisionStabilizationSteps = protocol::maximumCompactReplayStabilizationSteps;
  return replay;
}

// The summary must already hold both player ids, as finishedMatchReplay leaves it. A change for
// any other id is skipped, and a side without a change keeps its rating fields as they were.
void withRankedResult(protocol::OnlineReplaySummary& summary, const protocol::OnlineRankedGameResult& result) {
  summary.rankedFormat = result.format;
  summary.rankedSeriesId = result.seriesId;
  summary.rankedGameNumber = result.gameNumber;
  for (const auto& change : result.ratingChanges) {
    if (change.playerId == summary.selfPlayerId) {
      summary.selfRankedRating = change.bountyAfter;
      summary.selfRankedGames = change.gamesAfter;
      // The change is signed: a bounty that goes from 500 to 470 gives -30.
      summary.selfRankedDelta = change.bountyAfter - change.bountyBefore;
    } else if (change.playerId == summary.opponentPlayerId) {
      summary.opponentRankedRating = change.bountyAfter;
      summary.opponentRankedGames = change.gamesAfter;
    }
  }
}

protocol::OnlineLiveReplayCompletion liveReplayCompletion(const protocol::OnlineReplayData& expanded) {
  protocol::OnlineLiveReplayCompletion completion;
  completion.summary = expanded.summary;
  completion.handsFrames.reserve(expanded.frames.size());
  for (const auto& frame : expanded.frames) {
    completion.handsFrames.push_back(
        {.serverActionSequence = frame.serverActionSequence, .handsByPlayerId = frame.handsByPlayerId});
  }
  return completion;
}

protocol::OnlineHandsByPlayerId handsOf(const engine::GameState& state) {
  std::vector<std::pair<std::string, std::vector<engine::GameCard>>> hands;
  hands.reserve(state.players.size());
  for (const auto& player : state.players) hands.emplace_back(player.playerId, player.hand.vector());
  return protocol::OnlineHandsByPlayerId(std::move(hands));
}

protocol::OnlineLiveReplayCompletion liveReplayCompletion(const protocol::OnlineReplaySummary& summary,
                                                          const engine::GameState& initialState,
                                                          const std::vector<RecordedMatchAction>& actions) {
  protocol::OnlineLiveReplayCompletion completion;
  completion.summary = summary;
  completion.handsFrames.reserve(actions.size() + 1);
  // Sequence 0 stands for the position before the first action, so three recorded actions give
  // four frames; the reserve above counts this extra one.
  completion.handsFrames.push_back({.serverActionSequence = 0, .handsByPlayerId = handsOf(initialState)});
  for (const auto& recorded : actions) {
    completion.handsFrames.push_back(
        {.serverActionSequence = recorded.serverActionSequence, .handsByPlayerId = recorded.handsAfter});
  }
  return completion;
}

}  // namespace zelk::server
