/*
 * Works out what one table's status overlays show: the result card with its reason and bounty
 * lines, the room-closed notice and the spectator counts. setInput drives it: it empties the
 * texts, fills them again through the free functions here when the match may show its result, and
 * asks the gate last whether to emit changed. The free functions read only their arguments and
 * keep no state, so each can be called on its own.
 */
#include "game_scene/views/scene_status_overlays.h"

#include "localization/filled_texts.h"
#include "localization/number_texts.h"

#include <algorithm>

namespace zelk::online::game_scene::views {

namespace {

// An empty display name would leave a sentence without its subject; with the fallback it reads
// "Player conceded."
std::string shownName(const ScenePlayerView& side) {
  return side.displayName.empty() ? std::string("Player") : side.displayName;
}

// A player's name in an English text, which is read in the current language where it is
// shown, as the result above it is.
std::string nameFilled(const char* textTemplate, const std::string& name) {
  return fillTextPlaceholders(QString::fromUtf8(textTemplate), {{QStringLiteral("name"), QString::fromStdString(name)}})
      .toStdString();
}

}  // namespace

std::string gameOverResultText(const SceneViewModel& viewModel, bool spectator) {
  // A match that is still running has no winner either and would read as a draw, so setInput asks
  // showsGameOverResult first.
  if (!viewModel.winnerPlayerId) return "Draw";
  if (spectator) {
    // The winner is matched against self alone, and every other id counts as the opponent's.
    const auto& winner = *viewModel.winnerPlayerId == viewModel.self.playerId ? viewModel.self : viewModel.opponent;
    return shownName(winner) + " wins";
  }
  return *viewModel.winnerPlayerId == viewModel.viewerPlayerId ? "You Win" : "You Lose";
}

std::string gameOverReasonText(const SceneViewModel& viewModel,
                               const std::optional<protocol::OnlineRankedEndReason>& endReason, bool spectator) {
  using Reason = protocol::OnlineRankedEndReason;
  // A draw has no loser to name, so it gets no reason even when an end reason came with it.
  if (!viewModel.winnerPlayerId || !endReason) return {};
  if (spectator) {
    const auto& loser = *viewModel.winnerPlayerId == viewModel.self.playerId ? viewModel.opponent : viewModel.self;
    // Without a default case, a compiler that warns about unhandled enumerators points here when a
    // reason is added.
    switch (*endReason) {
      case Reason::concede: return nameFilled(appTextKey("{name} conceded."), shownName(loser));
      case Reason::disconnected: return nameFilled(appTextKey("{name} stayed away too long."), shownName(loser));
      case Reason::setupTimeout:
      case Reason::clockTimeout: return nameFilled(appTextKey("{name}'s time ran out."), shownName(loser));
      case Reason::normal: return {};
    }
    return {};
  }
  const bool won = *viewModel.winnerPlayerId == viewModel.viewerPlayerId;
  // The viewer may sit in either seat of the view model, so the other player is found by id: if
  // self is not the viewer, self is the opponent.
  const auto& opponent = viewModel.self.playerId == viewModel.viewerPlayerId ? viewModel.opponent : viewModel.self;
  switch (*endReason) {
    case Reason::disconnected: return won ? appTextKey("Your opponent stayed away.") : appTextKey("You stayed away too long.");
    case Reason::setupTimeout:
    case Reason::clockTimeout: return won ? appTextKey("Your opponent's time ran out.") : appTextKey("Your time ran out.");
    case Reason::concede:
      return won ? nameFilled(appTextKey("{name} conceded."), shownName(opponent)) : appTextKey("You conceded.");
    // The players saw the last move themselves.
    case Reason::normal: return {};
  }
  return {};
}

std::optional<protocol::OnlineRankedRatingChange> sceneViewerRatingChange(
    const std::optional<protocol::OnlineRankedGameResult>& result, const std::string& viewerPlayerId) {
  if (!result) return std::nullopt;
  const auto found =
      std::ranges::find(result->ratingChanges, viewerPlayerId, &protocol::OnlineRankedRatingChange::playerId);
  // A result without an entry for this id gives nothing too, which leaves bountyText_ empty and so
  // bountyShown false.
  if (found == result->ratingChanges.end()) return std::nullopt;
  return *found;
}

std::string sceneBountyText(const protocol::OnlineRankedRatingChange& change) {
  return groupedNumberText(change.bountyAfter) + " Pennicks";
}

std::string sceneBountyChangeText(const protocol::OnlineRankedRatingChange& change) {
  // After minus before, so 15000 falling to 14800 gives -200.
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
    // Without a session player every entry lands in other: counts of 2 and 3 give own 0 and other
    // 5, while a session player holding the 2 gets own 2 and other 3.
    if (sessionPlayerId && playerId == *sessionPlayerId) {
      counts.own = count;
    } else {
      counts.other += count;
    }
  }
  return counts;
}

void SceneStatusOverlays::setInput(const SceneStatusOverlayInput& input) {
  // Testing the view model first also covers the block below, which dereferences it only when
  // resultShown_ is true.
  resultShown_ = input.viewModel && showsGameOverResult(*input.viewModel, input.replayHidesResult, input.trainingRoom);
  // Cleared on every call, because bountyShown is read from bountyText_ and a text left from the
  // last match would keep showing.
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
  // Asked only after every field is set, since the one signal stands for all the properties.
  if (shown_.changed(*this)) Q_EMIT changed();
}

}  // namespace zelk::online::game_scene::views
