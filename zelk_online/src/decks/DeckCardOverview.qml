import QtQuick
import ZelkOnline

// The hovered card shown large. A new card's picture is prepared unseen
// while the previous one stays; they swap after the frame that follows the
// new picture's first decoded frame.
Item {
    id: overview

    // {id, set, name} of the card to show, or an empty object.
    property var card: ({})

    property var displayed: null
    property var loading: null
    property int generation: 0
    property string readyId: ""
    property string inputId: ""

    function idOf(entry) { return entry && entry.id ? entry.id : "" }

    function follow() {
        const next = overview.idOf(overview.card)
        if (next === overview.inputId) return
        overview.inputId = next
        overview.generation++
        overview.readyId = ""
        if (next.length === 0) {
            overview.displayed = null
            overview.loading = null
        } else if (next === overview.idOf(overview.displayed)) {
            overview.loading = null
        } else {
            overview.loading = overview.card
            // A picture already decoded reports its frame at once.
            if (loadingImage.frameReady && loadingImage.cardId === next)
                overview.markLoadingReady(next, overview.generation)
        }
    }

    // The loading picture has been put on screen: swap after the next frame.
    function markLoadingReady(id, generation) {
        if (overview.readyId === id) return
        overview.readyId = id
        const window = overview.Window.window
        if (!window) return
        const swap = function() {
            window.frameSwapped.disconnect(swap)
            if (!overview.visible || generation !== overview.generation) return
            if (overview.idOf(overview.loading) !== id || overview.inputId !== id) return
            overview.displayed = overview.loading
            overview.loading = null
            overview.readyId = ""
        }
        window.frameSwapped.connect(swap)
        window.update()
    }

    onCardChanged: follow()
    Component.onCompleted: {
        overview.inputId = overview.idOf(overview.card)
        overview.displayed = overview.inputId.length > 0 ? overview.card : null
    }

    Rectangle {
        id: box
        objectName: overview.displayed === null && overview.loading === null ? "deck-card-overview-empty"
                                                                              : "deck-card-overview"
        readonly property real aspect: DeckBuilderLayout.cardAspectRatio
        width: Math.min(parent.width, parent.height * aspect)
        height: width / aspect
        anchors.centerIn: parent
        radius: DeckPictures.imageRadius(width, height)
        color: Qt.rgba(ZelkTheme.surfaceContainerHighest.r, ZelkTheme.surfaceContainerHighest.g,
                       ZelkTheme.surfaceContainerHighest.b, 0.24)
        clip: true

        CardVisualImage {
            visible: overview.displayed !== null
            objectName: overview.displayed === null ? ""
                      : (overview.loading !== null ? "deck-card-overview-retained-image-"
                                                   : "deck-card-overview-image-") + overview.displayed.id
            anchors.fill: parent
            large: true
            cacheWidth: 600
            cardId: overview.displayed ? overview.displayed.id : ""
            cardSet: overview.displayed ? overview.displayed.set : ""
            cardName: overview.displayed ? overview.displayed.name : ""
        }

        CardVisualImage {
            id: loadingImage
            visible: overview.loading !== null
            opacity: 0
            onFrameReadyChanged: if (frameReady && overview.loading !== null && cardId === overview.idOf(overview.loading))
                                     overview.markLoadingReady(cardId, overview.generation)
            objectName: overview.loading ? "deck-card-overview-image-" + overview.loading.id : ""
            anchors.fill: parent
            large: true
            cacheWidth: 600
            cardId: overview.loading ? overview.loading.id : ""
            cardSet: overview.loading ? overview.loading.set : ""
            cardName: overview.loading ? overview.loading.name : ""
        }
    }
}
