#pragma once

#include <memory>
#include <string>

#include "game_scene/screen/game_scene_screen_page.h"

class QQuickItem;

namespace zelk::online::game_scene {

// Opens the match screen for a session on the navigation stack of the item's window and
// returns its page, or null when the window has no navigation stack. The page is closed
// with its route; a session handed over in `owned` ends with it.
GameSceneScreenPage* openGameSceneScreen(QQuickItem* anyItemOfWindow, GameSceneSession& session,
                                         GameSceneScreenPage::Options options,
                                         std::unique_ptr<GameSceneSession> owned = nullptr);

}  // namespace zelk::online::game_scene
