import QtQuick
import ZelkOnline

// Who goes first: the chooser gets "I go first" and "I go second", anyone
// else a line saying the host is choosing.
Item {
    id: root

    property bool viewerChooses: false
    property real gap: 0
    property bool horizontal: false
    // Called with true for "I go first".
    property var chooseAction: null

    implicitHeight: viewerChooses ? (horizontal ? 84.32 : 84.32 * 2 + gap) : 48

    Grid {
        visible: root.viewerChooses
        anchors.fill: parent
        columns: root.horizontal ? 2 : 1
        spacing: root.gap

        SceneActionDockButton {
            objectName: "game-scene-choose-first"
            width: root.horizontal ? (root.width - root.gap) / 2 : root.width
            height: root.horizontal ? root.height : 84.32
            label: "I go first"
            buttonStyle: "filled"
            pressedAction: () => root.chooseAction(true)
        }
        SceneActionDockButton {
            objectName: "game-scene-choose-second"
            width: root.horizontal ? (root.width - root.gap) / 2 : root.width
            height: root.horizontal ? root.height : 84.32
            label: "I go second"
            buttonStyle: "outlined"
            pressedAction: () => root.chooseAction(false)
        }
    }

    AppText {
        objectName: "game-scene-wait-host-choice"
        visible: !root.viewerChooses
        anchors.fill: parent
        anchors.margins: 10
        verticalAlignment: Text.AlignVCenter
        label: "Waiting for the host's choice."
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 14
        font.weight: 700
        color: SceneViewStyle.panelForeground()
    }
}
