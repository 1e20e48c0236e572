import QtQuick
import QtQuick.Controls.impl
import ZelkOnline

// A shared deck inside its chat message: the heading, the compact grid of
// small card pictures with their quantity badges, and the legality badge. A
// click opens the deck viewer.
Item {
    id: preview

    required property FriendsScreenState state
    required property string messageId
    property real availableWidth: 620
    property var content: ({})

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    function reload() { content = state.deckShareContent(messageId, Math.min(640, availableWidth) - 20) }

    objectName: "friends-deck-share-" + messageId
    implicitWidth: Math.max(heading.implicitWidth, grid.width) + 20
    implicitHeight: 10 + heading.height + 10 + grid.height + 10

    Component.onCompleted: reload()
    onAvailableWidthChanged: reload()
    Connections {
        target: preview.state
        function onStateChanged() { preview.reload() }
    }

    Row {
        id: heading
        x: 10
        y: 10
        spacing: 7
        IconImage {
            objectName: "friends-deck-share-icon"
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            sourceSize: Qt.size(18, 18)
            color: ZelkTheme.primary
            source: "qrc:/ZelkOnline/resources/assets/ui/social/cards.svg"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: preview.tr("Deck shared")
            color: ZelkTheme.primary
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 14
            font.weight: 900
        }
    }

    Item {
        id: grid
        objectName: "friends-deck-share-preview-grid"
        x: 10
        y: heading.y + heading.height + 10
        width: preview.content.width || 0
        height: (preview.content.height || 0) + 40

        ProgressiveCardVisualScope {
            anchors.fill: parent
            controller: preview.state.visualLoadController

            Repeater {
                model: preview.content.cells || []
                delegate: DeckCardWithQuantity {
                    required property var modelData
                    objectName: modelData.key
                    x: modelData.x
                    y: modelData.y
                    width: preview.content.cardWidth
                    height: preview.content.cardHeight
                    quantity: modelData.quantity
                    badgeKey: "friends-deck-card-quantity-" + (modelData.known ? modelData.cardId : modelData.label)

                    Rectangle {
                        anchors.fill: parent
                        radius: DeckPictures.imageRadius(width, height)
                        color: ZelkTheme.surface
                        clip: true
                        SocialDeckMiniCard {
                            anchors.fill: parent
                            radius: parent.radius
                            cardId: modelData.known ? modelData.cardId : ""
                            cardSet: modelData.cardSet
                            label: modelData.label
                        }
                    }
                }
            }
        }

        DeckLegalityBadge {
            objectName: "friends-deck-share-preview-legality"
            y: (preview.content.height || 0) + 6
            legality: preview.content.legality || ({ label: "Unknown", tooltip: "", kind: "unknown" })
            labelKey: "friends-deck-share-preview-legality-state"
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: preview.state.openDeckShare(preview.messageId)
    }
}
