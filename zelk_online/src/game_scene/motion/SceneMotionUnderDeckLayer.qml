import QtQuick
import ZelkOnline

// The flights drawn under one player's deck pile, in that player's board coordinates (`originX`
// and `originY` are the board's top-left on the table): above the board cards, below the pile.
// Shows nothing while none runs.
Item {
    id: layer

    property SceneMotionLayer motionLayer: null
    property string playerId: ""
    property real originX: 0
    property real originY: 0

    objectName: "game-scene-motion-layer-under-deck-" + playerId
    visible: cards.count > 0

    Repeater {
        id: cards
        model: layer.motionLayer ? layer.motionLayer.underDeckFlights : null

        delegate: SceneMotionFlightCard {
            required property var model
            flight: model
            visible: model.playerId === layer.playerId
            x: model.x - layer.originX
            y: model.y - layer.originY
            onFirstPainted: key => layer.motionLayer.flightFirstPaint(key)
        }
    }
}
