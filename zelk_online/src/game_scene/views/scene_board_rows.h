#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_piles.h"

#include <QVariantMap>

namespace zelk::online::game_scene::views {

// What a card's row carries for its picture: catalogue id, set, name and label.
[[nodiscard]] QVariantMap sceneHandCardRow(const SceneHandCard& card);
// The trash as its tile draws it.
[[nodiscard]] QVariantMap sceneTrashTileRow(const SceneTrashTile& tile);
// A pile's card tops and size: cardHeight, radius, cards of { index, top, key }.
[[nodiscard]] QVariantMap scenePileLayoutRow(const ScenePileLayout& layout);

}  // namespace zelk::online::game_scene::views
