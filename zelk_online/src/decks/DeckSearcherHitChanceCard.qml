import QtQuick
import ZelkOnline

// One searcher of the statistics panel: its picture, which shows the card in
// the overview while hovered, and its chance lines under it.
Item {
    id: card

    // {id, set, name, lines: [{key, text}]}.
    required property var searcher
    // The picture's width.
    property real unit: 130
    readonly property real d: unit / 130

    signal hoverEntered(string cardId)
    signal hoverExited(string cardId)

    objectName: "deck-searcher-stat-" + searcher.id
    width: unit + 20 * d
    height: column.height + 8 * d

    Column {
        id: column
        x: 10 * card.d
        y: 4 * card.d
        width: card.unit
        spacing: 0

        Item {
            width: card.unit
            height: card.unit / DeckBuilderLayout.cardAspectRatio

            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 2 * card.d
                anchors.leftMargin: 1 * card.d
                anchors.rightMargin: -1 * card.d
                anchors.bottomMargin: -3 * card.d
                radius: DeckPictures.imageRadius(parent.width, parent.height)
                color: Qt.rgba(0, 0, 0, 0.28)
            }

            Rectangle {
                anchors.fill: parent
                radius: DeckPictures.imageRadius(width, height)
                color: "transparent"
                clip: true

                ProgressiveCardVisual {
                    radius: parent.radius
                    objectName: "deck-searcher-stat-image-" + card.searcher.id
                    anchors.fill: parent
                    cardId: card.searcher.id
                    cardSet: card.searcher.set
                    cardName: card.searcher.name
                    cacheWidth: 220
                }
            }

            Item {
                objectName: "deck-searcher-stat-hover-" + card.searcher.id
                anchors.fill: parent
                HoverHandler {
                    onHoveredChanged: hovered ? card.hoverEntered(card.searcher.id) : card.hoverExited(card.searcher.id)
                }
            }
        }

        Item { width: 1; height: 8 * card.d }

        Repeater {
            model: card.searcher.lines
            delegate: Item {
                required property var modelData
                width: card.unit
                // 22 units of 130 a line, as the grid reserves.
                height: 22 * card.d
                Text {
                    objectName: modelData.key
                    width: parent.width
                    height: 16 * card.d
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    text: modelData.text
                    font.pixelSize: Math.max(1, 14 * card.d)
                    font.weight: 700
                    lineHeight: 1.15
                    color: ZelkTheme.onSurface
                }
            }
        }
    }
}
