import QtQuick
import ZelkOnline

// One card of the motion layer: a flying card, a waiting flight's source or a frozen Life
// card, at its rectangle. A flight that waits for its first paint is laid out and loads its
// picture unseen; it reports the paint after the frame that follows its picture being ready
// (a card with no known picture file is drawn from its fallback at once: a frame later).
// A card sliding under the pile it joins shows only the parts outside that pile.
// Its picture is drawn once at the flight's picture size and scaled to the card's rectangle:
// a card that grows or shrinks on the way is not drawn again on every frame.
// A card of the layer's pool is taken again for later rows: it then shows and reports as one
// made for its new row, and an idle one shows nothing.
Item {
    id: card

    required property var flight
    signal firstPainted(string key)

    readonly property string pictureUrl: face.pictureUrl
    readonly property bool pictureReady: face.pictureReady
    readonly property bool insertionClipped: !!flight.insertionClipped
    // The scale reads the row itself: a binding on the card's own width was seen to keep its
    // first value.
    readonly property real pictureWidth: flight.pictureWidth > 0 ? flight.pictureWidth : Math.max(flight.width || 0, 1)
    readonly property real pictureHeight: flight.pictureHeight > 0 ? flight.pictureHeight : Math.max(flight.height || 0, 1)
    readonly property real pictureXScale: (flight.width || 0) / pictureWidth
    readonly property real pictureYScale: (flight.height || 0) / pictureHeight
    // The row the card draws: its own key in a pooled list.
    readonly property string itemKey: flight.itemKey !== undefined ? flight.itemKey || "" : flight.key
    readonly property bool idle: flight.kind === "idle"
    // The row whose first paint was reported.
    property string reportedFor: ""

    objectName: idle ? "" : itemKey
    visible: !idle
    z: flight.z || 0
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
        width: card.pictureWidth
        height: card.pictureHeight
        transform: Scale { xScale: card.pictureXScale; yScale: card.pictureYScale }
        flight: card.flight
        owner: card.itemKey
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
                width: card.pictureWidth
                height: card.pictureHeight
                transform: Scale { xScale: card.pictureXScale; yScale: card.pictureYScale }
                flight: card.flight
                owner: card.itemKey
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
        if (card.reportedFor === card.itemKey || card.flight.kind !== "flight") return
        card.reportedFor = card.itemKey
        card.firstPainted(card.flight.flightKey)
    }
}
