import QtQuick
import ZelkOnline

// The picture of one motion-layer card: a DON!! card, a card back or the card's face, over
// a dark rounded box while the picture loads.
Item {
    id: face

    required property var flight

    readonly property bool donCard: (flight.donAsset || "") !== ""
    readonly property bool faceHidden: !!flight.faceHidden
    readonly property string pictureUrl: donCard ? donImage.pictureUrl
                                                 : faceHidden ? backImage.pictureUrl : faceImage.pictureUrl

    Rectangle {
        anchors.fill: parent
        radius: 6 * Math.max(face.width, 1) / 99.46
        color: "#1a1a1a"
        visible: !face.donCard
    }
    CardAssetImage {
        id: donImage
        anchors.fill: parent
        visible: face.donCard
        assetPath: face.donCard ? face.flight.donAsset : ""
        fallbackLabel: "DON"
    }
    CardAssetImage {
        id: backImage
        anchors.fill: parent
        visible: !face.donCard && face.faceHidden
        assetPath: !face.donCard && face.faceHidden ? "assets/other/small/CardBack.jpg" : ""
        fallbackLabel: "Card"
    }
    CardVisualImage {
        id: faceImage
        anchors.fill: parent
        visible: !face.donCard && !face.faceHidden
        cardId: face.donCard || face.faceHidden ? "" : face.flight.cardId || ""
        cardSet: face.donCard || face.faceHidden ? "" : face.flight.cardSet || ""
        cardName: face.flight.cardName || ""
        fallbackLabel: face.flight.label || ""
    }
}
