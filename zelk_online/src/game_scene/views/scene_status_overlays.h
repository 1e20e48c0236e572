#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/game_scene_view_model.h"
#include "ranked_records.h"
#include "room_records.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "game_scene/views/scene_notify_gate.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zelk::online::game_scene::views {

inline constexpr double sceneResultCardFillAlpha = 0.72;
inline constexpr double sceneResultCardRadius = 12;
inline constexpr double sceneResultCardHorizontalPadding = 34;
inline constexpr double sceneResultCardVerticalPadding = 20;

// "Draw" without a winner, else "You Win" or "You Lose" for the viewer. A spectator
// is neither: they read who won, "<name> wins".
[[nodiscard]] std::string gameOverResultText(const SceneViewModel& viewModel, bool spectator = false);
// Why the match ended, under its result, when the moves alone do not say it: a player
// stayed away, their clock ran out or they conceded.
// Empty otherwise.
[[nodiscard]] std::string gameOverReasonText(const SceneViewModel& viewModel,
                                             const std::optional<protocol::OnlineRankedEndReason>& endReason,
                                             bool spectator = false);
// The viewer's first rating change, none without a ranked result.
[[nodiscard]] std::optional<protocol::OnlineRankedRatingChange> sceneViewerRatingChange(
    const std::optional<protocol::OnlineRankedGameResult>& result, const std::string& viewerPlayerId);
// "15200 Pennicks".
[[nodiscard]] std::string sceneBountyText(const protocol::OnlineRankedRatingChange& change);
// "15000 → 15200 (+200)"; a loss keeps its own minus sign.
[[nodiscard]] std::string sceneBountyChangeText(const protocol::OnlineRankedRatingChange& change);
// Only a finished match outside training rooms shows its result, and a replay only the
// result of the match just played that it took over from.
[[nodiscard]] bool showsGameOverResult(const SceneViewModel& viewModel, bool replayHidesResult, bool trainingRoom);

struct SceneSpectatorCounts {
  std::int64_t own = 0;
  std::int64_t other = 0;

  [[nodiscard]] bool shown() const { return own + other > 0; }
  friend bool operator==(const SceneSpectatorCounts&, const SceneSpectatorCounts&) = default;
};

// The viewer's own entry, and the sum of every other entry.
[[nodiscard]] SceneSpectatorCounts sceneSpectatorCounts(const protocol::OnlineCountMap& countsByPlayerId,
                                                        const std::optional<std::string>& sessionPlayerId);

struct SceneStatusOverlayInput {
  std::optional<SceneViewModel> viewModel{};
  std::optional<protocol::OnlineRankedGameResult> rankedResult{};
  std::optional<protocol::OnlineRankedEndReason> endReason{};
  // A replay is shown, other than one that still shows the match just played.
  bool replayHidesResult = false;
  // The session's room is in training mode.
  bool trainingRoom = false;
  // The session watches a friend's match.
  bool spectator = false;
  std::optional<protocol::OnlineRoomView> room{};
  std::optional<std::string> sessionPlayerId{};
};

// The result card, the room-closed notice and the spectator count of one
// table, worked out from the screen's state; the views only bind to it.
class SceneStatusOverlays : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the table")
  Q_PROPERTY(bool resultShown READ resultShown NOTIFY changed)
  Q_PROPERTY(QString resultText READ resultText NOTIFY changed)
  Q_PROPERTY(QString resultReason READ resultReason NOTIFY changed)
  Q_PROPERTY(bool bountyShown READ bountyShown NOTIFY changed)
  Q_PROPERTY(QString bountyText READ bountyText NOTIFY changed)
  Q_PROPERTY(QString bountyChangeText READ bountyChangeText NOTIFY changed)
  Q_PROPERTY(bool roomClosed READ roomClosed NOTIFY changed)
  Q_PROPERTY(bool spectatorCountShown READ spectatorCountShown NOTIFY changed)
  Q_PROPERTY(int ownSpectatorCount READ ownSpectatorCount NOTIFY changed)
  Q_PROPERTY(int otherSpectatorCount READ otherSpectatorCount NOTIFY changed)

 public:
  explicit SceneStatusOverlays(QObject* parent = nullptr) : QObject(parent) {}

  void setInput(const SceneStatusOverlayInput& input);

  [[nodiscard]] bool resultShown() const { return resultShown_; }
  [[nodiscard]] QString resultText() const { return resultText_; }
  [[nodiscard]] QString resultReason() const { return resultReason_; }
  [[nodiscard]] bool bountyShown() const { return !bountyText_.isEmpty(); }
  [[nodiscard]] QString bountyText() const { return bountyText_; }
  [[nodiscard]] QString bountyChangeText() const { return bountyChangeText_; }
  [[nodiscard]] bool roomClosed() const { return roomClosed_; }
  [[nodiscard]] bool spectatorCountShown() const { return spectators_.shown(); }
  [[nodiscard]] int ownSpectatorCount() const { return static_cast<int>(spectators_.own); }
  [[nodiscard]] int otherSpectatorCount() const { return static_cast<int>(spectators_.other); }

 Q_SIGNALS:
  void changed();

 private:
  bool resultShown_ = false;
  QString resultText_;
  QString resultReason_;
  QString bountyText_;
  QString bountyChangeText_;
  bool roomClosed_ = false;
  SceneSpectatorCounts spectators_;
  SceneNotifyGate shown_{&SceneStatusOverlays::changed};
};

}  // namespace zelk::online::game_scene::views
