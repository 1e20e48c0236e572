import QtQuick
import ZelkOnline

// A small card picture that waits for its turn in the page's progressive
// loader: a placeholder until the loader says the picture is decoded.
Item {
    id: root

    property string cardId: ""
    property string cardSet: ""
    property string cardName: ""
    property int cacheWidth: 220
    // The corner radius of the drawn picture; 0 draws it square.
    property real radius: 0

    ProgressiveCardVisualState {
        id: visualState
        anchors.fill: parent
        cardId: root.cardId
        cardSet: root.cardSet
        cacheWidth: root.cacheWidth
    }

    // Loaded and placeholder are separate views, so the switch replaces the
    // picture rather than updating it.
    Loader {
        anchors.fill: parent
        sourceComponent: !visualState.hasController ? direct : (visualState.loaded ? loaded : placeholder)
    }

    Component {
        id: direct
        CardVisualImage {
            cardId: root.cardId
            cardSet: root.cardSet
            cardName: root.cardName
            fallbackLabel: root.cardName
            cacheWidth: root.cacheWidth
            radius: root.radius
        }
    }

    Component {
        id: loaded
        CardVisualImage {
            objectName: "progressive-card-visual-loaded"
            cardId: root.cardId
            cardSet: root.cardSet
            cardName: root.cardName
            fallbackLabel: root.cardName
            cacheWidth: root.cacheWidth
            radius: root.radius
        }
    }

    Component {
        id: placeholder
        CardVisualImage {
            objectName: "progressive-card-visual-placeholder"
            fallbackLabel: root.cardName
            cacheWidth: root.cacheWidth
            radius: root.radius
        }
    }
}
