import QtQuick
import QtQuick.Controls
import ZelkOnline

// Tells that a replay or a branch position is loading; with a retry it offers "Retry replay".
Item {
    id: root

    property string message: ""
    property var retryAction: null
    readonly property bool retrying: root.retryAction !== null && root.retryAction !== undefined

    objectName: "game-scene-replay-load-banner"
    implicitWidth: card.width
    implicitHeight: card.height

    SceneElevatedCard {
        id: card
        color: ZelkTheme.surface
        elevation: 8
        width: row.implicitWidth + 32
        height: row.implicitHeight + 20

        Row {
            id: row
            x: 16
            y: 10

            BusyIndicator {
                objectName: "game-scene-replay-load-progress"
                visible: !root.retrying
                running: visible
                width: 18
                height: 18
                padding: 0
                anchors.verticalCenter: parent.verticalCenter
            }
            Item { visible: !root.retrying; width: 10; height: 1 }
            AppText {
                objectName: "game-scene-replay-load-message"
                visible: root.message.length > 0
                label: root.message
                color: ZelkTheme.onSurface
                font.pixelSize: 14
                anchors.verticalCenter: parent.verticalCenter
            }
            Item { visible: root.retrying && root.message.length > 0; width: 12; height: 1 }
            ZelkButton {
                objectName: "game-scene-retry-replay"
                visible: root.retrying
                kind: ZelkButton.Kind.Text
                text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr("Retry replay") : ""
                pressedAction: root.retryAction
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
