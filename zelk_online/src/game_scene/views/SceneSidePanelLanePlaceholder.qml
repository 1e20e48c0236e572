import QtQuick
import ZelkOnline

// Holds the log lane's place in the side panels and the history drawer until the lane
// is given: it takes the lane's inputs and shows what the lane would.
Item {
    id: root

    property bool hostSelectsMode: false
    property bool revealOnly: false
    property bool showsChat: false
    property bool hasViewModel: false
    signal historyFollowChanged(bool follows)
    signal chatFollowChanged(bool follows)

    objectName: "game-scene-log-lane-placeholder"

    AppText {
        objectName: "game-scene-log-lane-placeholder-text"
        width: parent.width
        wrapMode: Text.Wrap
        label: root.revealOnly ? "No cards revealed" : (root.hostSelectsMode && root.showsChat ? "Chat" : "History")
        color: SceneViewStyle.revision >= 0 ? SceneViewStyle.panelForeground() : ZelkTheme.onSurface
        font.pixelSize: 13
    }
}
