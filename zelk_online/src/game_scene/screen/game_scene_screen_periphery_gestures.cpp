// The page's side of the swipes over the table: each one opens or closes a mobile panel of
// the shown screen through the same requests as the page's buttons, so panels still open
// one at a time.
#include "game_scene/screen/game_scene_screen_page.h"

namespace zelk::online::game_scene {

namespace {

// Without a default case, the return after the switch is reached only by a value outside the four
// named ones, which then counts as menu. mobilePanelSideOfGesture is the exact inverse, so a side
// keeps its meaning on the way out and back.
views::ScenePanelSide panelGestureSideOf(SceneMobilePanelSide side) {
  switch (side) {
    case SceneMobilePanelSide::menu: return views::ScenePanelSide::menu;
    case SceneMobilePanelSide::history: return views::ScenePanelSide::history;
    case SceneMobilePanelSide::reveal: return views::ScenePanelSide::reveal;
    case SceneMobilePanelSide::bottomUtility: return views::ScenePanelSide::bottomUtility;
  }
  return views::ScenePanelSide::menu;
}

SceneMobilePanelSide mobilePanelSideOfGesture(views::ScenePanelSide side) {
  switch (side) {
    case views::ScenePanelSide::menu: return SceneMobilePanelSide::menu;
    case views::ScenePanelSide::history: return SceneMobilePanelSide::history;
    case views::ScenePanelSide::reveal: return SceneMobilePanelSide::reveal;
    case views::ScenePanelSide::bottomUtility: return SceneMobilePanelSide::bottomUtility;
  }
  return SceneMobilePanelSide::menu;
}

// openMobilePanel takes a panel by name, so the open path goes through text while closePanel stays
// with the enum. A value outside the four gives an empty name rather than falling back to menu.
QString mobilePanelNameOfGesture(views::ScenePanelSide side) {
  switch (side) {
    case views::ScenePanelSide::menu: return QStringLiteral("menu");
    case views::ScenePanelSide::history: return QStringLiteral("history");
    case views::ScenePanelSide::reveal: return QStringLiteral("reveal");
    case views::ScenePanelSide::bottomUtility: return QStringLiteral("bottomUtility");
  }
  return {};
}

}  // namespace

std::optional<views::ScenePanelSide> GameSceneScreenPage::PanelGestureHost::currentPanel() const {
  const auto& side = page_.shownScreen().state().mobilePanelSide;
  // No panel side in the screen's state means no current panel, which callers can tell apart from
  // menu.
  if (!side) return std::nullopt;
  return panelGestureSideOf(*side);
}

bool GameSceneScreenPage::PanelGestureHost::panelClosing() const {
  return page_.shownScreen().state().mobilePanelClosing;
}

bool GameSceneScreenPage::PanelGestureHost::interactionActive() const {
  // A card drag and the two sweeps each count as an interaction, so one of them is enough to make
  // this true.
  const auto& pointer = page_.shownPointer();
  return pointer.activeDrag() || pointer.donRangeSelection() || pointer.trainingPaintSelection();
}

void GameSceneScreenPage::PanelGestureHost::openPanel(views::ScenePanelSide side) {
  page_.openMobilePanel(mobilePanelNameOfGesture(side));
}

void GameSceneScreenPage::PanelGestureHost::closePanel(views::ScenePanelSide side) {
  // The side is captured by value, so the callback does not depend on this call's parameter.
  page_.guarded([this, side] { page_.shownScreen().periphery().closeMobilePanel(mobilePanelSideOfGesture(side)); });
}

void GameSceneScreenPage::refreshPanelGestures() {
  panelGestures_.setHost(&panelGestureHost_);
  // The flag is copied at this moment, so a later change of the composition reaches the gestures
  // only through another refresh.
  panelGestures_.setBottomUtilityAvailable(shownScreen().composition().bottomUtilityAvailable);
}

}  // namespace zelk::online::game_scene
