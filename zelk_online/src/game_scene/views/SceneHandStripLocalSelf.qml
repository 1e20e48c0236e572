import QtQuick
import ZelkOnline

// The other seat's hand face up in model order, for replays and local
// self-play; its cards are tapped only by the training tools.
Item {
    id: strip

    required property SceneLocalSelfHandStripModel stripModel
    property SceneCardInteractionScope scope: null

    objectName: stripModel.stripKey
    width: stripModel.width
    height: stripModel.height

    Repeater {
        model: strip.stripModel.tiles
        delegate: SceneHandStripPlacement {
            id: placement
            required property var model
            objectName: model.key
            z: model.z
            targetX: model.x
            targetY: model.y
            targetWidth: model.width
            targetHeight: model.height
            animate: model.animate
            masked: model.masked
            duration: strip.stripModel.duration

            SceneHandStripCardTile {
                anchors.fill: parent
                row: placement.model
                scope: strip.scope
                presenter: strip.stripModel
                badgeScale: strip.stripModel.badgeScale
                handCount: strip.stripModel.handCount
            }
        }
    }
}
