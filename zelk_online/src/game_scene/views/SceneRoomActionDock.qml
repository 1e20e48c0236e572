import QtQuick
import ZelkOnline

// The room's dock before the match: leave a closed room, wait for the
// second player or the start, or choose who goes first.
Item {
    id: dock

    property SceneRoomActionDockModel roomModel: null
    property real gap: 0
    property bool horizontal: false
    readonly property string content: roomModel ? roomModel.content : "waitingText"

    SceneActionDockPanel {
        anchors.fill: parent
        visible: dock.content !== "waitingText"
        spacing: dock.gap

        Column {
            objectName: dock.content !== "waitingText" ? "game-scene-floating-actions" : ""
            width: parent.width

            SceneActionDockButton {
                objectName: "game-scene-back-to-menu"
                visible: dock.content === "backToHome"
                width: parent.width
                height: visible ? 84.32 : 0
                label: "Back to Home"
                icon: "back"
                pressedAction: () => dock.roomModel.backToHome()
            }
            SceneFirstPlayerChoiceBlock {
                visible: dock.content === "firstPlayerChoice"
                width: parent.width
                height: visible ? implicitHeight : 0
                viewerChooses: dock.roomModel ? dock.roomModel.viewerChooses : false
                gap: dock.gap
                horizontal: dock.horizontal
                chooseAction: first => dock.roomModel.chooseFirst(first)
            }
        }
    }

    Rectangle {
        objectName: dock.content === "waitingText" ? "game-scene-floating-actions" : ""
        visible: dock.content === "waitingText"
        width: waiting.implicitWidth + 24
        height: waiting.implicitHeight + 24
        radius: 8
        color: SceneViewStyle.translucentPanel()
        border.color: Qt.rgba(ZelkTheme.outlineVariant.r, ZelkTheme.outlineVariant.g, ZelkTheme.outlineVariant.b, 0.62)

        AppText {
            id: waiting
            anchors.centerIn: parent
            label: dock.roomModel ? dock.roomModel.waitingText : ""
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 14
            color: SceneViewStyle.panelForeground()
        }
    }
}
