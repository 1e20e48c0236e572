import QtQuick
import ZelkOnline

// The DON!! given to the board's host cards, fanned out under each host.
Item {
    id: lane

    required property SceneAttachedDonLaneModel laneModel
    property SceneCardInteractionScope scope: null

    Repeater {
        model: lane.laneModel.dons
        delegate: Item {
            id: position
            required property var model
            objectName: "game-scene-attached-don-position-" + model.hostId + "-" + model.donId
            x: model.x
            y: model.y
            width: model.width
            height: model.height
            z: model.z
            opacity: model.hidden ? 0 : 1
            enabled: !model.hidden

            Behavior on x { NumberAnimation { duration: lane.laneModel.duration; easing.type: Easing.OutCubic } }
            Behavior on y { NumberAnimation { duration: lane.laneModel.duration; easing.type: Easing.OutCubic } }

            SceneCard {
                objectName: "game-scene-attached-don-" + position.model.donId
                anchors.fill: parent
                scope: lane.scope
                hoverKey: "game-scene-hover-attached-don-" + position.model.donId
                selectedHaloKey: "game-scene-floating-selected-attached-don-" + position.model.donId
                targetHaloKey: "game-scene-targetable-attached-don-" + position.model.donId
                selected: position.model.selected
                targetable: position.model.targetable
                tapAction: position.model.tappable ? () => lane.laneModel.tap(position.model.donId) : null

                CardAssetImage {
                    anchors.fill: parent
                    assetPath: position.model.faceAsset
                    fallbackLabel: "DON"
                }
            }
        }
    }
}
