import QtQuick
import ZelkOnline

// One card of the motion layer: a flying card, a waiting flight's source or a frozen Life
// card, at its rectangle. A flight that waits for its first paint is laid out and loads its
// picture unseen; it reports the paint after the frame that follows its picture being ready
// (a card with no known picture file is drawn from its fallback at once: a frame later).
// A card sliding under the pile it joins shows only the parts outside that pile.
Item {
    id: card

    required property var flight
    signal firstPainted(string key)

    readonly property string pictureUrl: face.pictureUrl
    readonly property bool pictureReady: face.pictureReady
    readonly property bool insertionClipped: !!flight.insertionClipped
    property bool reported: false

    objectName: flight.key
    x: flight.x
    y: flight.y
    width: flight.width
    height: flight.height
    rotation: flight.rotation || 0
    // Only the hit area below takes part in hit tests: a release over a card in flight, or a
    // DON!! card on its way, is no release on what lies under it (a card moving between the
    // hand and the prepared hand counts as an empty chain instead).
    enabled: hitArea.visible

    SceneMotionFlightFace {
        id: face
        objectName: card.flight.waitingPaint ? "game-scene-motion-waiting-paint-" + card.flight.flightKey : ""
        anchors.fill: parent
        flight: card.flight
        opacity: card.flight.waitingPaint || card.insertionClipped ? 0 : 1
        onFramePainted: card.reportPaint()
    }

    Repeater {
        model: card.insertionClipped && !card.flight.waitingPaint ? card.flight.visibleParts : []
        delegate: Item {
            id: part
            required property var modelData
            objectName: "game-scene-motion-bottom-insertion-" + card.flight.flightKey
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            clip: true

            SceneMotionFlightFace {
                x: -part.x
                y: -part.y
                width: card.width
                height: card.height
                flight: card.flight
            }
        }
    }

    ReleaseActionHitBlocker {
        id: hitArea
        objectName: "game-scene-motion-hit-area-" + (card.flight.flightKey || "")
        anchors.fill: parent
        visible: card.flight.kind === "flight" || card.flight.kind === "don"
        countsAsEmptyChain: !!card.flight.allowsCounterEmptyChain
    }

    function reportPaint() {
        if (card.reported || card.flight.kind !== "flight") return
        card.reported = true
        card.firstPainted(card.flight.flightKey)
    }
}
