import QtQuick
import ZelkOnline

// A card's small picture for a deck pile or a pool tile, with rounded
// corners for its size, loaded through the page's progressive loader.
Item {
    id: thumb

    property string cardId: ""
    property string cardSet: ""
    property string cardName: ""

    implicitWidth: 110
    implicitHeight: 153.99999999692

    Rectangle {
        anchors.fill: parent
        radius: DeckPictures.imageRadius(width, height)
        color: ZelkTheme.surfaceContainerHighest
        clip: true

        ProgressiveCardVisual {
            radius: parent.radius
            anchors.fill: parent
            cardId: thumb.cardId
            cardSet: thumb.cardSet
            cardName: thumb.cardName
            cacheWidth: 220
        }
    }
}
