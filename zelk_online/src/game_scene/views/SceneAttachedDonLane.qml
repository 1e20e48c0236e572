import QtQuick
import ZelkOnline

// The DON!! given to the board's host cards, fanned out under each host.
Item {
    id: lane

    required property SceneAttachedDonLaneModel laneModel
    property SceneCardInteractionScope scope: null

    Repeater {
        model: lane.laneModel.dons
        delegate: SceneHandStripPlacement {
            id: position
            required property var model
            objectName: "game-scene-attached-don-position-" + model.hostId + "-" + model.donId
            targetX: model.x
            targetY: model.y
            targetWidth: model.width
            targetHeight: model.height
            z: model.z
            masked: model.hidden
            duration: lane.laneModel.duration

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
                    radius: SceneViewStyle.imageRadius(width, height)
                    assetPath: position.model.faceAsset
                    fallbackLabel: "DON"
                }
            }
        }
    }
}
