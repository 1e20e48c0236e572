import QtQuick
import ZelkOnline

// The viewer of a shared deck: a large preview of the card under the pointer
// beside the deck's pictures fitted to the dialog, the legality badge, and the
// actions to copy the deck list, pass the deck on and add it to the own decks.
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost
    property DeckShareViewerModel viewer: null
    readonly property real windowWidth: dialogHost && dialogHost.width > 0 ? dialogHost.width : 1280
    readonly property real windowHeight: dialogHost && dialogHost.height > 0 ? dialogHost.height : 800
    readonly property real panelWidth: Math.min(0.78 * windowWidth, 980)
    readonly property real panelMaxHeight: Math.min(0.8 * windowHeight, 720)

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "friends-deck-share-dialog"
    // The keys come to the dialog once the tap that opened it is over: the conversation puts
    // them back in its message field at the end of a tap.
    Component.onCompleted: Qt.callLater(dialogHost.forceActiveFocus)
    minimumWidth: panelWidth
    maximumWidth: panelWidth
    contentInsets: [20, 20, 20, 20]
    actionInsets: [20, 0, 20, 20]

    content: Item {
        id: body
        width: dialog.panelWidth - 40
        height: dialog.panelMaxHeight - 112
        Binding { target: dialog.viewer; property: "bodyWidth"; value: body.width; when: dialog.viewer !== null }
        Binding { target: dialog.viewer; property: "bodyHeight"; value: body.height; when: dialog.viewer !== null }

        Item {
            id: previewBox
            width: dialog.viewer ? dialog.viewer.previewWidth : 0
            height: width * 419 / 300

            Rectangle {
                objectName: "friends-deck-share-dialog-preview-empty"
                anchors.fill: parent
                visible: dialog.viewer !== null && dialog.viewer.previewCardId === ""
                radius: DeckPictures.imageRadius(width, height)
                color: ZelkTheme.surface
            }
            Rectangle {
                objectName: dialog.viewer && dialog.viewer.previewCardId !== ""
                            ? "friends-deck-share-dialog-preview-" + dialog.viewer.previewCardId : ""
                anchors.fill: parent
                visible: dialog.viewer !== null && dialog.viewer.previewCardId !== ""
                radius: DeckPictures.imageRadius(width, height)
                color: ZelkTheme.surface
                clip: true
                CardVisualImage {
                    radius: parent.radius
                    anchors.fill: parent
                    cardId: dialog.viewer ? dialog.viewer.previewCardId : ""
                    cardSet: dialog.viewer ? dialog.viewer.previewCardSet : ""
                    cardName: dialog.viewer ? dialog.viewer.previewLabel : ""
                    fallbackLabel: cardName
                    large: true
                    fillMode: Image.PreserveAspectFit
                    cacheWidth: 600
                }
            }
        }

        Item {
            objectName: "friends-deck-share-grid"
            x: previewBox.width + 22
            width: body.width - x
            height: body.height - 40

            Repeater {
                model: dialog.viewer ? dialog.viewer.cells : []
                delegate: DeckCardWithQuantity {
                    required property var modelData
                    objectName: "friends-deck-share-dialog-card-" + modelData.cardId
                    x: modelData.x
                    y: modelData.y
                    width: modelData.width
                    height: modelData.height
                    quantity: modelData.quantity
                    badgeKey: "friends-deck-card-quantity-" + (modelData.known ? modelData.cardId : modelData.label)

                    Rectangle {
                        anchors.fill: parent
                        radius: DeckPictures.imageRadius(width, height)
                        color: ZelkTheme.surface
                        clip: true
                        CardVisualImage {
                            radius: parent.radius
                            anchors.fill: parent
                            cardId: modelData.known ? modelData.cardId : ""
                            cardSet: modelData.cardSet
                            cardName: modelData.label
                            fallbackLabel: modelData.label
                            large: true
                            fillMode: Image.PreserveAspectFit
                            cacheWidth: 600
                        }
                    }
                    HoverHandler {
                        onHoveredChanged: hovered ? dialog.viewer.showPreview(modelData.cardId)
                                                  : dialog.viewer.schedulePreviewClear()
                    }
                }
            }
        }

        DeckLegalityBadge {
            objectName: "friends-deck-share-dialog-legality"
            x: previewBox.width + 22
            y: body.height - 34
            legality: dialog.viewer ? dialog.viewer.legality : ({ label: "Unknown", tooltip: "", kind: "unknown" })
            labelKey: "friends-deck-share-dialog-legality-state"
        }

        ZelkSnackBar {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            message: dialog.viewer ? dialog.viewer.snackText : ""
        }
    }

    actions: [
        ZelkButton {
            objectName: "friends-deck-share-copy"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Outlined
            text: dialog.tr("Copy decklist")
            pressedAction: function() { dialog.viewer.copyDecklist() }
        },
        ZelkButton {
            objectName: "friends-deck-share-share"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Outlined
            text: dialog.tr("Share deck")
            pressedAction: function() { dialog.viewer.shareDeck() }
        },
        ZelkButton {
            objectName: "friends-deck-share-add"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Filled
            text: dialog.tr("Add to my decks")
            pressedAction: function() { dialog.dialogHost.close("add") }
        }
    ]
}
