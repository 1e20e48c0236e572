/*
 * Binds the overlay's callbacks to a controller and works out the card grid from plain numbers,
 * keeping no state between calls.
 */
#include "game_scene/views/scene_deck_search_overlay.h"

#include <algorithm>
#include <cmath>

namespace zelk::online::game_scene::views {

SceneDeckSearchActions SceneDeckSearchActions::forController(GameSceneController& controller,
                                                           std::function<void(const QVariantMap& preview)> showPreview,
                                                           std::function<void(const std::string& id)> hidePreview) {
  // The controller is captured by reference and must outlive these actions; a refusal drops the
  // card id.
  return {.select = [&controller](const std::string& id) { controller.selectDeckSearchCard(id); },
          .reject = [&controller](const std::string&) { controller.rejectDeckSearchChoice(); },
          .showPreview = std::move(showPreview),
          .hidePreview = std::move(hidePreview)};
}

SceneDeckSearchGrid sceneDeckSearchGrid(int cardCount, QSizeF cardSize, double sceneGap, double maxWidth,
                                        double maxHeight) {
  const double w = cardSize.width();
  const double h = cardSize.height();
  SceneDeckSearchGrid grid;
  grid.spacing = std::max(0.5 * sceneGap, 4.0);
  const double s = grid.spacing;
  // Seven cards have six gaps between them, so the 6 has to follow sceneDeckSearchMaxColumns.
  // Cards 100 wide with a scene gap of 16 in a width of 600 give spacing 8, usable 568 and
  // floor(576 / 108) = 5 columns.
  const double usable = std::max(std::min(maxWidth - 2 * sceneGap, sceneDeckSearchMaxColumns * w + 6 * s), w);
  grid.columns = std::clamp(static_cast<int>(std::floor((usable + s) / (w + s))), 1, sceneDeckSearchMaxColumns);
  grid.rows = cardCount <= 0 ? 0 : (cardCount + grid.columns - 1) / grid.columns;
  grid.contentHeight = grid.rows * h + std::max(grid.rows - 1, 0) * s;
  // At least one card height stays visible, even with no rows or a very low table.
  grid.viewportHeight = std::max(std::min(grid.contentHeight, maxHeight - 4 * sceneGap), h);
  grid.contentWidth = grid.columns * w + std::max(grid.columns - 1, 0) * s;
  grid.scrolls = grid.contentHeight > grid.viewportHeight;
  return grid;
}

}  // namespace zelk::online::game_scene::views
