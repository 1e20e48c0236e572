import QtQuick
import QtQuick.Controls
import ZelkOnline

// The end-turn button that must be held for 700 ms: the bar along its bottom
// edge grows while pressed and shrinks at the same rate when let go. The
// button's own press does nothing; the hold model submits once when full.
Item {
    id: root

    property SceneHoldEndTurnModel holdModel: null
    property string label
    property real shownValue: holdModel ? holdModel.value : 0

    implicitWidth: 168
    implicitHeight: 68

    Connections {
        target: root.holdModel
        function onProgressChanged() {
            motion.stop()
            root.shownValue = root.holdModel.value
            motion.to = root.holdModel.targetValue
            motion.duration = root.holdModel.remainingMs
            if (motion.duration > 0 && root.shownValue !== motion.to) motion.start()
            else root.shownValue = root.holdModel.confirmed ? 1 : root.holdModel.value
        }
    }

    NumberAnimation {
        id: motion
        target: root
        property: "shownValue"
        easing.type: Easing.Linear
    }

    Rectangle {
        id: clip
        objectName: "game-scene-end-turn-button-clip"
        anchors.fill: parent
        radius: 8
        color: "transparent"
        clip: true

        SceneActionDockButton {
            anchors.fill: parent
            label: root.label
            buttonStyle: "tonal"
            pressedAction: () => {}
        }

        Rectangle {
            objectName: "game-scene-end-turn-hold-progress"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            height: 11.16
            width: root.shownValue * clip.width
            color: Qt.rgba(ZelkTheme.primary.r, ZelkTheme.primary.g, ZelkTheme.primary.b, 0.72)
        }

        MouseArea {
            objectName: "game-scene-end-turn-hold-area"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            onPressed: if (root.holdModel) root.holdModel.press()
            onReleased: if (root.holdModel) root.holdModel.release()
            onCanceled: if (root.holdModel) root.holdModel.cancel()
        }
    }

    // After a press let go too soon: the button must be held, not clicked. Drawn on the
    // window's top layer: the dock that holds the button clips whatever lies past its edge.
    Popup {
        id: hint
        visible: root.holdModel !== null && root.holdModel.holdHintShown
        closePolicy: Popup.NoAutoClose
        modal: false
        dim: false
        focus: false
        padding: 0
        enter: null
        exit: null
        width: hintText.implicitWidth + 20
        height: hintText.implicitHeight + 10
        x: (root.width - width) / 2
        y: -height - 6

        background: Rectangle {
            objectName: "game-scene-end-turn-hold-hint"
            radius: 6
            color: ZelkTheme.surfaceContainerHighest
            border.color: ZelkTheme.outlineVariant
        }
        contentItem: Item {
            AppText {
                id: hintText
                anchors.centerIn: parent
                label: "Hold to end the turn."
                color: ZelkTheme.onSurface
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 13
            }
        }
    }
}
