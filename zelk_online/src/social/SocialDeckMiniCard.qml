import QtQuick
import ZelkOnline

// The small picture of a card in a shared deck's chat message. It waits for
// its turn in the page's progressive loader (small size, cache width 220) and
// shows a placeholder until the loader grants it; the loaded and placeholder
// views are separate, so the grant makes the image view anew. The picture is
// fitted inside the tile; a card the catalogue lacks shows its label.
Item {
    id: tile

    property string cardId: ""
    property string cardSet: ""
    property string label: ""
    // The corner radius of the drawn picture; 0 draws it square.
    property real radius: 0

    ProgressiveCardVisualState {
        id: visualState
        anchors.fill: parent
        cardId: tile.cardId
        cardSet: tile.cardSet
        cacheWidth: 220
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
            fillMode: Image.PreserveAspectFit
            radius: tile.radius
            cacheWidth: 220
        }
    }

    Component {
        id: placeholder
        CardVisualImage {
            objectName: "friends-progressive-visual-placeholder"
            fallbackLabel: tile.label
            fillMode: Image.PreserveAspectFit
            radius: tile.radius
            cacheWidth: 220
        }
    }
}
