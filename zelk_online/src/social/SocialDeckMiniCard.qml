import QtQuick
import ZelkOnline

// The small picture of a card in a chat message (a shared deck's card, a shared
// match's leader). It waits for its turn in the page's progressive loader (small
// size) and shows a placeholder until the loader grants it; the loaded and
// placeholder views are separate, so the grant makes the image view anew. The
// picture is fitted inside the tile unless told to cover it; a card the
// catalogue lacks shows its label.
Item {
    id: tile

    property string cardId: ""
    property string cardSet: ""
    property string label: ""
    // The corner radius of the drawn picture; 0 draws it square.
    property real radius: 0
    property int cacheWidth: 220
    property int fillMode: Image.PreserveAspectFit

    ProgressiveCardVisualState {
        id: visualState
        anchors.fill: parent
        cardId: tile.cardId
        cardSet: tile.cardSet
        cacheWidth: tile.cacheWidth
    }

    Loader {
        anchors.fill: parent
        sourceComponent: visualState.loaded || !visualState.hasController ? loaded : placeholder
    }

    Component {
        id: loaded
        CardVisualImage {
            objectName: "friends-progressive-visual-loaded"
            cardId: tile.cardId
            cardSet: tile.cardSet
            cardName: tile.label
            fallbackLabel: tile.label
            fillMode: tile.fillMode
            radius: tile.radius
            cacheWidth: tile.cacheWidth
        }
    }

    Component {
        id: placeholder
        CardVisualImage {
            objectName: "friends-progressive-visual-placeholder"
            fallbackLabel: tile.label
            fillMode: tile.fillMode
            radius: tile.radius
            cacheWidth: tile.cacheWidth
        }
    }
}
