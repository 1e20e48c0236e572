#include "game_scene/views/scene_status_overlays.h"

#include "localization/filled_texts.h"
#include "localization/number_texts.h"

#include <algorithm>

namespace zelk::online::game_scene::views {

std::string gameOverResultText(const SceneViewModel& viewModel, bool spectator) {
  if (!viewModel.winnerPlayerId) return "Draw";
  if (spectator) {
    const auto& winner = *viewModel.winnerPlayerId == viewModel.self.playerId ? viewModel.self : viewModel.opponent;
    return (winner.displayName.empty() ? std::string("Player") : winner.displayName) + " wins";
  }
  return *viewModel.winnerPlayerId == viewModel.viewerPlayerId ? "You Win" : "You Lose";
}

std::string gameOverReasonText(const SceneViewModel& viewModel,
                               const std::optional<protocol::OnlineRankedEndReason>& endReason, bool spectator) {
  if (spectator || !viewModel.winnerPlayerId || endReason != protocol::OnlineRankedEndReason::disconnected) return {};
  return *viewModel.winnerPlayerId == viewModel.viewerPlayerId ? appTextKey("Your opponent stayed away.")
                                                              : appTextKey("You stayed away too long.");
}

std::optional<protocol::OnlineRankedRatingChange> sceneViewerRatingChange(
    const std::optional<protocol::OnlineRankedGameResult>& result, const std::string& viewerPlayerId) {
  if (!result) return std::nullopt;
  const auto found =
      std::ranges::find(result->ratingChanges, viewerPlayerId, &protocol::OnlineRankedRatingChange::playerId);
  if (found == result->ratingChanges.end()) return std::nullopt;
  return *found;
}

std::string sceneBountyText(const protocol::OnlineRankedRatingChange& change) {
  return groupedNumberText(change.bountyAfter) + " Pennicks";
}

std::string sceneBountyChangeText(const protocol::OnlineRankedRatingChange& change) {
  const std::int64_t difference = change.bountyAfter - change.bountyBefore;
  return groupedNumberText(change.bountyBefore) + " \u2192 " + groupedNumberText(change.bountyAfter) + " (" +
         signedGroupedNumberText(difference) + ")";
}

bool showsGameOverResult(const SceneViewModel& viewModel, bool replayHidesResult, bool trainingRoom) {
  return viewModel.status == engine::GameStatus::finished && !replayHidesResult && !trainingRoom;
}

SceneSpectatorCounts sceneSpectatorCounts(const protocol::OnlineCountMap& countsByPlayerId,
                                          const std::optional<std::string>& sessionPlayerId) {
  SceneSpectatorCounts counts;
  for (const auto& [playerId, count] : countsByPlayerId) {
    if (sessionPlayerId && playerId == *sessionPlayerId) {
      counts.own = count;
    } else {
      counts.other += count;
    }
  }
  return counts;
}

void SceneStatusOverlays::setInput(const SceneStatusOverlayInput& input) {
  resultShown_ = input.viewModel && showsGameOverResult(*input.viewModel, input.replayHidesResult, input.trainingRoom);
  resultText_.clear();
  resultReason_.clear();
  bountyText_.clear();
  bountyChangeText_.clear();
  if (resultShown_) {
    resultText_ = QString::fromStdString(gameOverResultText(*input.viewModel, input.spectator));
    resultReason_ = QString::fromStdString(gameOverReasonText(*input.viewModel, input.endReason, input.spectator));
    if (const auto change = sceneViewerRatingChange(input.rankedResult, input.viewModel->viewerPlayerId)) {
      bountyText_ = QString::fromStdString(sceneBountyText(*change));
      bountyChangeText_ = QString::fromStdString(sceneBountyChangeText(*change));
    }
  }
  roomClosed_ = input.room && input.room->closed;
  spectators_ = input.room ? sceneSpectatorCounts(input.room->spectatorCountsByPlayerId, input.sessionPlayerId)
                           : SceneSpectatorCounts{};
  if (shown_.changed(*this)) Q_EMIT changed();
}

}  // namespace zelk::online::game_scene::views
