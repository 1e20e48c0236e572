import QtQuick
import ZelkOnline

// The picture of one motion-layer card: a DON!! card (square), a card back or the card's
// face (both with the card's rounded corners), over a dark rounded box while the picture
// loads. `framePainted` follows each frame that first shows what the picture gives.
Item {
    id: face

    required property var flight
    // The row it is drawn for: a new one starts the picture afresh.
    property string owner: ""
    signal framePainted()

    readonly property bool donCard: (flight.donAsset || "") !== ""
    readonly property bool faceHidden: !!flight.faceHidden
    readonly property string pictureUrl: pictureSource.pictureUrl
    readonly property bool pictureReady: picture.ready

    Rectangle {
        anchors.fill: parent
        radius: 6 * Math.max(face.width, 1) / 99.46
        color: "#1a1a1a"
        visible: !face.donCard
    }
    CardVisualSource {
        id: pictureSource
        anchors.fill: parent
        assetPath: face.donCard ? face.flight.donAsset
                                : face.faceHidden ? "assets/other/small/CardBack.jpg" : ""
        cardId: face.donCard || face.faceHidden ? "" : face.flight.cardId || ""
        cardSet: face.donCard || face.faceHidden ? "" : face.flight.cardSet || ""
    }
    SceneMotionRoundedPicture {
        id: picture
        objectName: "game-scene-motion-picture"
        anchors.fill: parent
        source: pictureSource.pictureUrl
        rounded: !face.donCard
        owner: face.owner
        pending: pictureSource.lookingUp
        onFramePainted: face.framePainted()
    }
    // No picture known (or a program picture that is missing): the labelled box, made only
    // then (a flight is made as it takes off, so that frame carries what it holds).
    Loader {
        anchors.fill: parent
        active: picture.source === "" || (picture.failed && face.flight.cardId === "")
        sourceComponent: CardVisualFallback {
            radius: face.donCard ? 0 : 6 * Math.max(face.width, 1) / 99.46
            label: face.donCard ? "DON" : face.faceHidden ? "Card"
                 : pictureSource.fallbackLabel(face.flight.label || "", face.flight.cardName || "", face.flight.cardId || "")
        }
    }
}
