#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/game_scene_layout.h"
#include "game_scene/scene_geometry.h"

namespace zelk::online::game_scene::views {

// The match table always lays out in two or three columns; the room table before the match
// leaves the hand lanes out.
[[nodiscard]] SceneTableFit sceneTableFit(SceneSize available, bool includeHandLanes = true);

inline constexpr double sceneTableDockMaxWidth = 448.8;
inline constexpr double sceneTablePreviewBoxFactor = 0.8064;
inline constexpr double sceneTablePreviewMaxHeight = 1100.736;
// The card's width to its height, 99.46 : 138.25.
inline constexpr double sceneTablePreviewRatio = 0.7194213381555153;
inline constexpr double sceneTableChatPanelMaxWidth = 364;
inline constexpr double sceneTableNotificationDotSize = 11;
inline constexpr double sceneTableNotificationDotBorder = 1.5;
inline constexpr double sceneTableSpectatorCountHeight = 48;
inline constexpr int sceneTableDragVisualEasingMs = 110;

// Where the right rail's pieces and the side panel stand for one fit; table coordinates.
struct SceneTablePlacement {
  double gap = 0;
  double rightPanelWidth = 0;
  double actionDockWidth = 0;
  double actionDockMaxHeight = 0;
  double actionDockHeight = 0;
  double actionDockTop = 0;
  double actionDockLeft = 0;
  SceneRect rightRailUpperRect{};
  SceneRect previewPanelRect{};
  SceneRect combatLogRect{};
  SceneRect desktopChatPanelRect{};

  // `dockDesiredHeight` is what the dock asks for its items; 0 or less for none.
  [[nodiscard]] static SceneTablePlacement resolve(const SceneTableFit& fit, double dockDesiredHeight);

  friend bool operator==(const SceneTablePlacement&, const SceneTablePlacement&) = default;
};

// Centres something of that width in the right rail, never left of the rail.
[[nodiscard]] double sceneCenteredRightRailLeft(const SceneTableFit& fit, double width);
// Insets from the top and right edge of the menu dot and of the spectator count.
[[nodiscard]] double sceneTableNotificationInset(const SceneTableFit& fit);
[[nodiscard]] double sceneTableSpectatorInset(const SceneTableFit& fit);
// The combat arrow's stroke and head length.
[[nodiscard]] double sceneTableArrowStroke(const SceneTableFit& fit);
[[nodiscard]] double sceneTableArrowHead(const SceneTableFit& fit);

// The table's layers, bottom to top; later layers cover earlier ones.
enum class SceneTableLayerKind {
  opponentBoard = 1,
  ownBoard,
  opponentHand,
  opponentPublicSecondHand,
  desktopSidePanel,
  playerHand,
  revealedStrip,
  preparedHandStrip,
  flights,
  dragVisual,
  combatArrow,
  gameOverResult,
  matchClock,
  menuNotification,
  spectatorCount,
  discardViewer,
  deckSearch,
  actionDock,
  cardPreview,
};

// What decides whether each conditional layer is shown, worked out per build.
struct SceneTableLayerConditions {
  bool opponentPublicSecondHand = false;
  bool showRevealedStrip = false;
  bool preparedHandStrip = false;
  // The active drag's visual, its item kind's name and id; none without a drawn drag.
  std::optional<std::string> dragKind{};
  std::string dragItemId{};
  bool dragInLane = false;
  SceneRect dragRect{};
  bool combatArrow = false;
  bool gameOverResult = false;
  bool showClock = false;
  bool menuNotification = false;
  std::int64_t totalSpectatorCount = 0;
  bool discardViewerOpen = false;
  bool deckSearch = false;
  bool trainingToolsActive = false;
  bool cardPreview = false;
  bool replayPanel = false;
};

struct SceneTableLayer {
  SceneTableLayerKind kind{};
  std::string key{};
  SceneRect rect{};
  bool ignoresPointer = false;

  friend bool operator==(const SceneTableLayer&, const SceneTableLayer&) = default;
};

// The layers shown now in painting order, each with its key and rectangle.
[[nodiscard]] std::vector<SceneTableLayer> sceneTableLayers(const SceneTableFit& fit,
                                                            const SceneTablePlacement& placement,
                                                            const SceneTableLayerConditions& conditions);

// A drag of a hand card or a cost-area DON!! still in its lane is drawn by the lane.
[[nodiscard]] bool sceneTableDrawsDragVisual(const std::string& kind, bool inLane);
[[nodiscard]] std::string sceneTableDragVisualKey(const std::string& kind, const std::string& id);

namespace table_keys {
inline constexpr const char* boardSelf = "game-scene-board-self";
inline constexpr const char* boardOpponent = "game-scene-board-opponent";
inline constexpr const char* boardSelfFrame = "game-scene-board-self-frame";
inline constexpr const char* boardOpponentFrame = "game-scene-board-opponent-frame";
inline constexpr const char* actionDock = "game-scene-action-dock";
inline constexpr const char* combatArrow = "game-scene-combat-arrow";
inline constexpr const char* menuNotification = "game-scene-menu-notification";
inline constexpr const char* replayPanel = "game-scene-desktop-replay-panel";
}  // namespace table_keys

}  // namespace zelk::online::game_scene::views
