import QtQuick
import ZelkOnline

// Asks the player to allow the opponent's rewind; empty for everyone but the responder.
Item {
    id: root

    required property TrainingUtilityPanelModel panel

    function tr(text) {
        return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : ""
    }

    visible: !!panel && panel.bannerText.length > 0
    implicitWidth: card.width + 24
    implicitHeight: card.height + 24

    Rectangle {
        id: card
        objectName: "game-scene-training-rewind-banner"
        x: 12
        y: 12
        width: row.implicitWidth + 24
        height: row.implicitHeight + 16
        radius: 10
        color: ZelkTheme.surfaceContainerHigh
        border.color: ZelkTheme.primary
        Behavior on width { NumberAnimation { duration: 200 } }

        Rectangle {
            z: -1
            x: 0; y: 6
            width: parent.width; height: parent.height
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, 0.22)
        }

        Row {
            id: row
            x: 12
            y: 8
            spacing: 10
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                font.weight: 700
                color: ZelkTheme.onSurface
                text: root.tr(root.panel.bannerText)
            }
            Row {
                spacing: 6
                ZelkButton {
                    objectName: "game-scene-training-rewind-banner-decline"
                    kind: ZelkButton.Kind.Outlined
                    text: root.tr("Decline")
                    pressedAction: () => root.panel.answer(false)
                }
                ZelkButton {
                    objectName: "game-scene-training-rewind-banner-allow"
                    kind: ZelkButton.Kind.Filled
                    text: root.tr("Allow")
                    pressedAction: () => root.panel.answer(true)
                }
            }
        }
    }
}
