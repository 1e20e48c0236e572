/*
 * Turns one fit of the table into concrete rectangles and into the ordered list of layers to
 * paint. The placement is worked out from the bottom of the right rail upwards: the dock's height
 * fixes its top, its top ends the area above it, and the preview and the log are cut from that
 * area. The chat panel is then fitted inside the log. The layer list reads both the fit and the
 * finished placement, so the placement has to be resolved first. Nothing is kept between calls.
 */
#include "game_scene/views/scene_table_layout.h"

#include <algorithm>

namespace zelk::online::game_scene::views {

SceneTableFit sceneTableFit(SceneSize available, bool includeHandLanes) {
  return SceneTableFit::resolve(available, includeHandLanes, false);
}

// In a rail from 1000 that is 300 wide, a width of 200 starts at 1050. A width of 400 starts at
// 1000 and runs over on the right.
double sceneCenteredRightRailLeft(const SceneTableFit& fit, double width) {
  return fit.rightRailRect.left + std::max(0.0, (fit.rightRailRect.width() - width) / 2);
}

// For a card 100 wide the dot stands 13 from the edges and the spectator count 16.
double sceneTableNotificationInset(const SceneTableFit& fit) { return 0.16 * fit.cardSize.width - 3; }
double sceneTableSpectatorInset(const SceneTableFit& fit) { return 0.16 * fit.cardSize.width; }
double sceneTableArrowStroke(const SceneTableFit& fit) { return 0.06 * fit.cardSize.width; }
double sceneTableArrowHead(const SceneTableFit& fit) { return 0.42 * fit.cardSize.width; }

namespace {

// Keeps the corner but has no size, which callers detect by testing the width.
SceneRect emptyAt(const SceneRect& rect) { return {rect.left, rect.top, rect.left, rect.top}; }

SceneRect previewRectFor(const SceneRect& rail, const SceneRect& upper, double g) {
  if (!(upper.width() > 0 && upper.height() > 0)) return emptyAt(upper);
  const double box = std::clamp((upper.height() - g) * sceneTablePreviewBoxFactor, 0.0, sceneTablePreviewMaxHeight);
  const double width = std::min(rail.width(), box * sceneTablePreviewRatio);
  const double height = width / sceneTablePreviewRatio;
  const double top = upper.top + std::max(0.0, (box - height) / 2);
  return SceneRect::fromLTWH(rail.centerX() - width / 2, top, width, height);
}

// Prefers the free space left of the board and falls back to the rail below the preview.
SceneRect logRectFor(const SceneTableFit& fit, const SceneRect& upper, double g) {
  const double boardLeft = fit.boardLeft();
  // These tests keep the left rectangle's width and height above zero: a board starting at 300
  // with a gap of 10 gives a log from 10 to 290.
  if (fit.layoutMode == SceneTableLayoutMode::threeColumn && g < boardLeft - g &&
      fit.publicSecondHandRect.bottom < fit.revealedCardsRect.top) {
    return {g, fit.publicSecondHandRect.bottom, boardLeft - g, fit.revealedCardsRect.top};
  }
  if (!(upper.width() > 0 && upper.height() > 0)) return emptyAt(upper);
  // Unlike the preview box this one is not capped: the log takes what the preview leaves.
  const double box = std::max(0.0, (upper.height() - g) * sceneTablePreviewBoxFactor);
  // Stopping at the bottom edge gives a log of no height, not a negative one, when the box and the
  // gap use up the area.
  const double top = std::min(upper.bottom, upper.top + box + g);
  return {upper.left, top, upper.right, upper.bottom};
}

// A log 500 wide gets a panel of 364, starting 68 in from its left edge.
SceneRect chatRectFor(const SceneRect& log) {
  const double width = std::min(log.width(), sceneTableChatPanelMaxWidth);
  if (!(width > 0 && log.height() > 0)) return emptyAt(log);
  return SceneRect::fromLTWH(log.left + std::max(0.0, (log.width() - width) / 2), log.top, width, log.height());
}

}  // namespace

SceneTablePlacement SceneTablePlacement::resolve(const SceneTableFit& fit, double dockDesiredHeight) {
  const double g = fit.sceneGap();
  const double height = fit.viewportSize.height;
  const SceneRect& rail = fit.rightRailRect;
  SceneTablePlacement placement;
  placement.gap = g;
  placement.rightPanelWidth = std::max(0.0, rail.width() - 2 * g);
  placement.actionDockWidth = std::min(placement.rightPanelWidth, sceneTableDockMaxWidth);
  placement.actionDockMaxHeight = std::max(0.0, height - 2 * g);
  // A dock that asks for more than the table can give is cut to the height left between the two
  // outer gaps.
  placement.actionDockHeight =
      dockDesiredHeight > 0 ? std::min(dockDesiredHeight, placement.actionDockMaxHeight) : 0.0;
  // The dock hangs from the bottom: in a height of 1000 with a gap of 10, a dock of 200 starts at
  // 790.
  placement.actionDockTop = std::max(g, height - g - placement.actionDockHeight);
  placement.actionDockLeft = sceneCenteredRightRailLeft(fit, placement.actionDockWidth);
  // The bottom is held at or below the top, but a rail narrower than two gaps still gives a
  // negative width. The preview and the log test for that before they use the area.
  placement.rightRailUpperRect = {rail.left + g, 5 * g, rail.right - g,
                                  std::max(5 * g, placement.actionDockTop - g)};
  placement.previewPanelRect = previewRectFor(rail, placement.rightRailUpperRect, g);
  placement.combatLogRect = logRectFor(fit, placement.rightRailUpperRect, g);
  placement.desktopChatPanelRect = chatRectFor(placement.combatLogRect);
  return placement;
}

// Both conditions must hold to leave the visual out, so a board card gets one even inside its
// lane.
bool sceneTableDrawsDragVisual(const std::string& kind, bool inLane) {
  return !(inLane && (kind == "handCard" || kind == "costDon"));
}

std::string sceneTableDragVisualKey(const std::string& kind, const std::string& id) {
  return "game-scene-active-drag-" + kind + ":" + id;
}

// The order of the add calls is the painting order, so moving one changes what covers what.
std::vector<SceneTableLayer> sceneTableLayers(const SceneTableFit& fit, const SceneTablePlacement& placement,
                                              const SceneTableLayerConditions& conditions) {
  using Kind = SceneTableLayerKind;
  const SceneSize& viewport = fit.viewportSize;
  const SceneRect whole = SceneRect::fromLTWH(0, 0, viewport.width, viewport.height);
  std::vector<SceneTableLayer> layers;
  const auto add = [&](Kind kind, std::string key, SceneRect rect, bool ignoresPointer = false) {
    layers.push_back({kind, std::move(key), rect, ignoresPointer});
  };

  add(Kind::opponentBoard, table_keys::boardOpponentFrame, fit.opponentBoardRect);
  add(Kind::ownBoard, table_keys::boardSelfFrame, fit.selfBoardRect);
  add(Kind::opponentHand, "game-scene-opponent-hand-lane", fit.opponentHandRect);
  if (conditions.opponentPublicSecondHand) {
    add(Kind::opponentPublicSecondHand, "game-scene-opponent-public-second-hand-lane", fit.publicSecondHandRect);
  }
  if (placement.desktopChatPanelRect.width() > 0) {
    // A replay uses the same rectangle under a key of its own.
    add(Kind::desktopSidePanel,
        conditions.replayPanel ? table_keys::replayPanel : "game-scene-desktop-side-panel",
        placement.desktopChatPanelRect);
  }
  add(Kind::playerHand, "game-scene-player-hand-lane", fit.selfHandRect);
  if (conditions.showRevealedStrip) add(Kind::revealedStrip, "game-scene-revealed-lane", fit.revealedCardsRect);
  // Shares the revealed strip's rectangle and would cover it if both were shown.
  if (conditions.preparedHandStrip) add(Kind::preparedHandStrip, "game-scene-prepared-hand-lane", fit.revealedCardsRect);
  // Spans the whole table, so it has to ignore the pointer or it would block the lanes below.
  add(Kind::flights, "game-scene-motion-flights", whole, true);
  if (conditions.dragKind && sceneTableDrawsDragVisual(*conditions.dragKind, conditions.dragInLane)) {
    add(Kind::dragVisual, sceneTableDragVisualKey(*conditions.dragKind, conditions.dragItemId), conditions.dragRect,
        true);
  }
  if (conditions.combatArrow) add(Kind::combatArrow, table_keys::combatArrow, whole, true);
  if (conditions.gameOverResult) add(Kind::gameOverResult, "game-scene-game-over-result", whole, true);
  if (conditions.showClock) {
    add(Kind::matchClock, "game-scene-match-clock",
        SceneRect::fromLTWH(0, 0, viewport.width, sceneTableSpectatorCountHeight));
  }
  if (conditions.menuNotification) {
    const double inset = sceneTableNotificationInset(fit);
    add(Kind::menuNotification, table_keys::menuNotification,
        SceneRect::fromLTWH(viewport.width - inset - sceneTableNotificationDotSize, inset,
                            sceneTableNotificationDotSize, sceneTableNotificationDotSize),
        true);
  }
  if (conditions.totalSpectatorCount > 0) {
    // Only the right edge is fixed: the count is as wide as its text.
    const double inset = sceneTableSpectatorInset(fit);
    add(Kind::spectatorCount, "game-scene-spectator-count-slot",
        SceneRect::fromLTWH(viewport.width - inset, inset, 0, sceneTableSpectatorCountHeight));
  }
  if (conditions.discardViewerOpen) add(Kind::discardViewer, "game-scene-discard-viewer-slot", whole);
  if (conditions.deckSearch) add(Kind::deckSearch, "game-scene-deck-search-slot", whole);
  // Without the training tools the dock's layer is listed even when its height is zero.
  if (!conditions.trainingToolsActive) {
    add(Kind::actionDock, table_keys::actionDock,
        SceneRect::fromLTWH(placement.actionDockLeft, placement.actionDockTop, placement.actionDockWidth,
                            placement.actionDockHeight));
  }
  if (conditions.cardPreview) add(Kind::cardPreview, "game-scene-card-preview-slot", placement.previewPanelRect);
  return layers;
}

}  // namespace zelk::online::game_scene::views
