import QtQuick
import ZelkOnline

// The result card at the end of a match, with the viewer's bounty change
// after a ranked game. It never takes a pointer event from the table.
Item {
    id: overlay

    required property SceneStatusOverlays overlays
    readonly property color fill: SceneViewStyle.revision >= 0 ? SceneViewStyle.withAlpha(ZelkTheme.surface, 0.72)
                                                                : "transparent"
    readonly property color ink: SceneViewStyle.revision >= 0 ? SceneViewStyle.foregroundFor(fill) : "black"

    visible: overlays.resultShown

    Rectangle {
        x: card.x
        y: card.y + 10
        width: card.width
        height: card.height
        radius: 12 + 11
        color: "black"
        opacity: 0.28 * 0.5
    }

    Rectangle {
        id: card
        objectName: "game-scene-game-over-card"
        anchors.centerIn: parent
        width: column.width + 2 * 34
        height: column.height + 2 * 20
        radius: 12
        color: overlay.fill
        border.width: 1
        border.color: SceneViewStyle.revision >= 0 ? SceneViewStyle.withAlpha(ZelkTheme.outlineVariant, 0.7)
                                                   : "transparent"

        Column {
            id: column
            anchors.centerIn: parent
            spacing: 0

            AppText {
                objectName: "game-scene-game-over-result"
                anchors.horizontalCenter: parent.horizontalCenter
                label: overlay.overlays.resultText
                horizontalAlignment: Text.AlignHCenter
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 36
                font.weight: 900
                color: overlay.ink
            }
            AppText {
                objectName: "game-scene-game-over-reason"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: overlay.overlays.resultReason.length > 0
                label: overlay.overlays.resultReason
                horizontalAlignment: Text.AlignHCenter
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 16
                font.weight: 700
                color: overlay.ink
            }
            Item { width: 1; height: 10; visible: overlay.overlays.bountyShown }
            Text {
                objectName: "game-scene-game-over-bounty"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: overlay.overlays.bountyShown
                textFormat: Text.PlainText
                text: overlay.overlays.bountyText
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 16
                font.weight: 800
                color: overlay.ink
            }
            Text {
                objectName: "game-scene-game-over-bounty-change"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: overlay.overlays.bountyShown
                textFormat: Text.PlainText
                text: overlay.overlays.bountyChangeText
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 14
                opacity: 0.8
                color: overlay.ink
            }
        }
    }
}
