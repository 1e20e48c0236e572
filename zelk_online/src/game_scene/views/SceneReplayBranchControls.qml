import QtQuick
import ZelkOnline

// The way back to the replay while a game continued from one of its frames runs.
Item {
    id: root

    property var returnToReplayAction: null

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "game-scene-replay-branch-controls"
    implicitWidth: card.width
    implicitHeight: card.height

    SceneElevatedCard {
        id: card
        color: Qt.rgba(ZelkTheme.surface.r, ZelkTheme.surface.g, ZelkTheme.surface.b, 0.96)
        elevation: 8
        width: back.implicitWidth + 20
        height: back.implicitHeight + 20

        Behavior on width { NumberAnimation { duration: 200 } }
        Behavior on height { NumberAnimation { duration: 200 } }

        ZelkButton {
            id: back
            objectName: "replay-branch-return"
            x: 10
            y: 10
            kind: ZelkButton.Kind.Filled
            text: root.tr("Return to replay")
            iconSource: "qrc:/ZelkOnline/resources/assets/ui/scene/replay.svg"
            pressedAction: root.returnToReplayAction
        }
    }
}
