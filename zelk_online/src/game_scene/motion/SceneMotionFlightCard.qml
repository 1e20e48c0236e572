import QtQuick
import ZelkOnline

// One card of the motion layer: a flying card, a waiting flight's source or a frozen Life
// card, at its rectangle. A flight that waits for its first paint is laid out and loads its
// picture unseen; it reports the paint one frame after its picture (or its fallback) is ready.
Item {
    id: card

    required property var flight
    signal firstPainted(string key)

    readonly property bool donCard: (flight.donAsset || "") !== ""
    readonly property bool faceHidden: !!flight.faceHidden
    readonly property string pictureUrl: donCard ? donImage.pictureUrl
                                                 : faceHidden ? backImage.pictureUrl : faceImage.pictureUrl
    property bool reported: false

    objectName: flight.key
    x: flight.x
    y: flight.y
    width: flight.width
    height: flight.height
    rotation: flight.rotation || 0
    enabled: false

    Item {
        id: face
        objectName: card.flight.waitingPaint ? "game-scene-motion-waiting-paint-" + card.flight.flightKey : ""
        anchors.fill: parent
        opacity: card.flight.waitingPaint ? 0 : 1

        Rectangle {
            anchors.fill: parent
            radius: 6 * Math.max(card.width, 1) / 99.46
            color: "#1a1a1a"
            visible: !card.donCard
        }
        CardAssetImage {
            id: donImage
            anchors.fill: parent
            visible: card.donCard
            assetPath: card.donCard ? card.flight.donAsset : ""
            fallbackLabel: "DON"
        }
        CardAssetImage {
            id: backImage
            anchors.fill: parent
            visible: !card.donCard && card.faceHidden
            assetPath: !card.donCard && card.faceHidden ? "assets/other/small/CardBack.jpg" : ""
            fallbackLabel: "Card"
        }
        CardVisualImage {
            id: faceImage
            anchors.fill: parent
            visible: !card.donCard && !card.faceHidden
            cardId: card.donCard || card.faceHidden ? "" : card.flight.cardId || ""
            cardSet: card.donCard || card.faceHidden ? "" : card.flight.cardSet || ""
            cardName: card.flight.cardName || ""
            fallbackLabel: card.flight.label || ""
        }
    }

    function reportPaint() {
        if (card.reported || card.flight.kind !== "flight") return
        card.reported = true
        const key = card.flight.flightKey
        Qt.callLater(() => card.firstPainted(key))
    }
    // With no picture to wait for (the fallback box paints at once) the paint is reported
    // after the next frame; otherwise once the picture is known.
    onPictureUrlChanged: reportPaint()
    Component.onCompleted: reportPaint()
}
