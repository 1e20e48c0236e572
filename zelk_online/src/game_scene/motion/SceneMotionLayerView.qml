import QtQuick
import ZelkOnline

// The motion layer over the table, in the table's flights slot: frozen Life pictures, the
// sources of waiting flights and every card in flight, then the DON!! cards in flight, drawn
// where the motion scope puts them.
// It takes no pointer input; grabbing a flight goes through the scene's pointer routing.
SceneMotionLayer {
    id: motionLayer

    readonly property var row: parent ? parent.row : null

    anchors.fill: parent
    presenter: parent ? parent.presenter : null
    originX: row ? row.x : 0
    originY: row ? row.y : 0
    // The playmats draw the flights that go under their deck piles from this layer.
    Component.onCompleted: if (parent && parent.tableView) parent.tableView.motionLayerItem = motionLayer

    Item {
        objectName: "game-scene-card-motion-layer"
        anchors.fill: parent
        visible: motionLayer.flights.count > 0

        Repeater {
            model: motionLayer.flights

            delegate: SceneMotionFlightCard {
                required property var model
                flight: model
                onFirstPainted: key => motionLayer.flightFirstPaint(key)
            }
        }
    }

    // DON!! cards in flight go above the card flights.
    Item {
        objectName: "game-scene-don-presentation-layer"
        anchors.fill: parent
        visible: motionLayer.donMoves.count > 0

        Repeater {
            model: motionLayer.donMoves

            delegate: SceneMotionFlightCard {
                required property var model
                flight: model
            }
        }
    }
}
