#pragma once

#include <QByteArray>

namespace zelk::online::game_scene::views {

// A table-sized page showing one trash viewer, given as the root's `viewer`.
inline const QByteArray sceneTrashViewerPage = R"(
import QtQuick
import ZelkOnline

Rectangle {
    id: page
    color: "#1d3b2a"
    required property SceneTrashViewer viewer
    SceneTrashViewerOverlay { anchors.fill: parent; viewer: page.viewer }
}
)";

}  // namespace zelk::online::game_scene::views
