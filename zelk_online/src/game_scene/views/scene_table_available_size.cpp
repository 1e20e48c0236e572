/*
 * Stores the reported size and, on a real change, emits availableChanged before calling the
 * subclass's availableSizeChanged; an equal value does neither.
 */
#include "game_scene/views/scene_table_available_size.h"

namespace zelk::online::game_scene::views {

void SceneTableAvailableSize::setAvailableWidth(double width) {
  if (width == width_) return;
  width_ = width;
  Q_EMIT availableChanged();
  availableSizeChanged();
}

void SceneTableAvailableSize::setAvailableHeight(double height) {
  if (height == height_) return;
  height_ = height;
  Q_EMIT availableChanged();
  availableSizeChanged();
}

}  // namespace zelk::online::game_scene::views
