#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/game_scene_controller.h"
#include "game_scene/game_scene_view_model.h"

#include "game_scene/views/scene_deck_search_overlay_model.h"

#include <QSizeF>

namespace zelk::online::game_scene::views {

inline constexpr int sceneDeckSearchMaxColumns = 7;

// The grid of searched cards inside a table of maxWidth x maxHeight.
struct SceneDeckSearchGrid {
  double spacing = 0;
  int columns = 1;
  int rows = 0;
  double contentWidth = 0;
  double contentHeight = 0;
  double viewportHeight = 0;
  // Only when the cards do not fit the viewport.
  bool scrolls = false;
};

[[nodiscard]] SceneDeckSearchGrid sceneDeckSearchGrid(int cardCount, QSizeF cardSize, double sceneGap, double maxWidth,
                                                      double maxHeight);

}  // namespace zelk::online::game_scene::views
