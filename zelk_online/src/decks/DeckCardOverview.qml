import QtQuick
import ZelkOnline

// The hovered card shown large. A new card's picture is prepared unseen
// while the previous one stays; they swap after the frame that follows the
// new picture's first decoded frame.
Item {
    id: overview

    // {id, set, name} of the card to show, or an empty object.
    property var card: ({})

    DeckCardOverviewModel {
        id: model
        card: overview.card
        shown: overview.visible
        loadingFrameCardId: loadingImage.visible && loadingImage.frameReady ? loadingImage.cardId : ""
    }

    Rectangle {
        id: box
        objectName: model.empty ? "deck-card-overview-empty" : "deck-card-overview"
        readonly property real aspect: DeckBuilderLayout.cardAspectRatio
        width: Math.min(parent.width, parent.height * aspect)
        height: width / aspect
        anchors.centerIn: parent
        radius: DeckPictures.imageRadius(width, height)
        color: Qt.rgba(ZelkTheme.surfaceContainerHighest.r, ZelkTheme.surfaceContainerHighest.g,
                       ZelkTheme.surfaceContainerHighest.b, 0.24)
        clip: true

        CardVisualImage {
            radius: parent.radius
            readonly property bool retained: model.loading.id !== undefined
            visible: model.displayed.id !== undefined
            objectName: visible ? (retained ? "deck-card-overview-retained-image-" : "deck-card-overview-image-")
                                  + model.displayed.id
                                : ""
            anchors.fill: parent
            large: true
            cacheWidth: 600
            cardId: model.displayed.id ?? ""
            cardSet: model.displayed.set ?? ""
            cardName: model.displayed.name ?? ""
        }

        CardVisualImage {
            radius: parent.radius
            id: loadingImage
            visible: model.loading.id !== undefined
            opacity: 0
            objectName: visible ? "deck-card-overview-image-" + model.loading.id : ""
            anchors.fill: parent
            large: true
            cacheWidth: 600
            cardId: model.loading.id ?? ""
            cardSet: model.loading.set ?? ""
            cardName: model.loading.name ?? ""
        }
    }
}
