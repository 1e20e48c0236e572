import QtQuick
import ZelkOnline

// The training tools panel of an online training room: the tools toggle, then either
// the rewind request being composed or the pending request with each player's part.
Flickable {
    id: root

    required property TrainingUtilityPanelModel panel
    // What the chat panel hands every training panel; the model already has both.
    property bool trainingToolsActive: false
    property var toggleTrainingToolsAction: null
    readonly property string icons: "qrc:/ZelkOnline/resources/assets/ui/scene/"

    function tr(text) {
        return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : ""
    }

    objectName: "game-scene-training-utility-panel"
    contentWidth: width
    contentHeight: column.implicitHeight + 20
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick

    Column {
        id: column
        x: 10
        y: 10
        width: root.width - 20

        ZelkButton {
            objectName: "game-scene-training-tools-toggle"
            width: parent.width
            kind: ZelkButton.Kind.Filled
            text: root.tr(root.panel.toggleLabel)
            iconSource: root.panel.toggleIcon !== "" ? root.icons + root.panel.toggleIcon + ".svg" : ""
            pressedAction: () => root.panel.toggleTools()
        }
        Item { width: 1; height: 12 }

        Column {
            width: parent.width
            visible: !root.panel.requestPending

            ZelkButton {
                objectName: "game-scene-training-rewind-action"
                width: parent.width
                kind: ZelkButton.Kind.Filled
                enabled: root.panel.actionEnabled
                text: root.tr(root.panel.actionLabel)
                iconSource: root.icons + "undo.svg"
                pressedAction: () => root.panel.backOneAction()
            }
            Item { width: 1; height: 8 }
            ZelkButton {
                objectName: "game-scene-training-rewind-turn"
                width: parent.width
                kind: ZelkButton.Kind.Filled
                enabled: root.panel.turnEnabled
                text: root.tr(root.panel.turnLabel)
                iconSource: root.icons + "chevron-double-left.svg"
                pressedAction: () => root.panel.backOneTurn()
            }
            Column {
                width: parent.width
                visible: root.panel.requestText.length > 0

                Item { width: 1; height: 12 }
                Text {
                    objectName: "game-scene-training-rewind-request-text"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    color: ZelkTheme.onSurface
                    text: root.tr(root.panel.requestText)
                }
                Item { width: 1; height: 8 }
                // Side by side while both labels fit in half the width, one above the other
                // when a longer label (French "Envoyer la demande") would be cut.
                Grid {
                    id: requestButtons
                    readonly property real halfWidth: (width - 8) / 2
                    width: parent.width
                    spacing: 8
                    columns: resetButton.implicitWidth <= halfWidth && sendButton.implicitWidth <= halfWidth ? 2 : 1
                    ZelkButton {
                        id: resetButton
                        objectName: "game-scene-training-rewind-reset"
                        width: requestButtons.columns === 2 ? requestButtons.halfWidth : requestButtons.width
                        kind: ZelkButton.Kind.Outlined
                        text: root.tr("Reset")
                        pressedAction: () => root.panel.resetRequest()
                    }
                    ZelkButton {
                        id: sendButton
                        objectName: "game-scene-training-rewind-send"
                        width: requestButtons.columns === 2 ? requestButtons.halfWidth : requestButtons.width
                        kind: ZelkButton.Kind.Filled
                        enabled: root.panel.sendEnabled
                        text: root.tr("Send request")
                        pressedAction: () => root.panel.sendRequest()
                    }
                }
            }
        }

        Column {
            width: parent.width
            visible: root.panel.requestPending

            Text {
                objectName: "game-scene-training-rewind-pending-title"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                font.weight: 800
                font.pixelSize: 16
                color: ZelkTheme.onSurface
                text: root.tr(root.panel.pendingTitle)
            }
            Item { width: 1; height: 6 }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                color: ZelkTheme.onSurface
                text: root.tr(root.panel.pendingText)
            }
            Item { width: 1; height: 10 }
            ZelkButton {
                objectName: "game-scene-training-rewind-cancel"
                visible: root.panel.viewerIsRequester
                width: parent.width
                kind: ZelkButton.Kind.Outlined
                text: root.tr("Cancel request")
                iconSource: root.icons + "close.svg"
                pressedAction: () => root.panel.cancelRequest()
            }
            Row {
                visible: root.panel.viewerIsResponder
                width: parent.width
                spacing: 8
                ZelkButton {
                    objectName: "game-scene-training-rewind-decline"
                    width: (parent.width - 8) / 2
                    kind: ZelkButton.Kind.Outlined
                    text: root.tr("Decline")
                    pressedAction: () => root.panel.answer(false)
                }
                ZelkButton {
                    objectName: "game-scene-training-rewind-allow"
                    width: (parent.width - 8) / 2
                    kind: ZelkButton.Kind.Filled
                    text: root.tr("Allow")
                    pressedAction: () => root.panel.answer(true)
                }
            }
        }
    }
}
