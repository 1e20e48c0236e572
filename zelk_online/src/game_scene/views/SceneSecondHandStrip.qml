import QtQuick
import ZelkOnline

// The revealed lane's strip of cards outside the hand: revealed cards to
// pick from or put in order, or the prepared-hand selection. Clicks, drags
// and secondary presses in the reordering modes are read by the presenter;
// a card let go flies back to its slot.
Item {
    id: strip

    required property SceneSecondHandStripModel stripModel
    property SceneCardInteractionScope scope: null

    objectName: stripModel.stripKey
    width: stripModel.width
    height: stripModel.height

    function origin() { return strip.mapToItem(null, 0, 0) }
    function sceneRectOf(item) { return item.mapToItem(null, 0, 0, item.width, item.height) }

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
            origin: Qt.rect(model.fromX, model.fromY, model.fromWidth, model.fromHeight)
            motionId: model.motionId
            animate: model.animate
            masked: model.masked
            duration: strip.stripModel.duration
            onOriginUsed: strip.stripModel.originConsumed(model.instanceId)
            onDrawnRectChanged: rect => strip.stripModel.reportRect(model.instanceId, rect, strip.origin())

            Item {
                objectName: placement.model.gestureSurface ? placement.model.surfaceKey : ""
                anchors.fill: parent

                SceneSecondHandStripCardTile {
                    id: tile
                    anchors.fill: parent
                    row: placement.model
                    scope: strip.scope
                    tapWithRect: placement.model.selectEnabled
                                 ? rect => strip.stripModel.frameTap(placement.model.instanceId, rect) : null
                    secondaryTap: placement.model.secondaryTapEnabled
                                  ? () => strip.stripModel.frameSecondaryTap(placement.model.instanceId) : null
                    showPreviewAction: () => strip.stripModel.showPreview(placement.model.instanceId)
                    hidePreviewAction: () => strip.stripModel.hidePreview(placement.model.instanceId)
                    primaryPointerDownAction: placement.model.gestureSurface
                        ? (rect, visual, event) => strip.stripModel.pointerDown(placement.model.instanceId,
                                                                                strip.sceneRectOf(tile), event,
                                                                                strip.origin())
                        : null
                    secondaryPointerDownAction: placement.model.gestureSurface
                        ? event => strip.stripModel.pointerDown(placement.model.instanceId, strip.sceneRectOf(tile),
                                                                event, strip.origin())
                        : null
                    pointerMoveAction: placement.model.gestureSurface
                        ? event => strip.stripModel.pointerMove(event, strip.origin()) : null
                    pointerUpAction: placement.model.gestureSurface
                        ? event => strip.stripModel.pointerUp(event, strip.origin()) : null
                    pointerCancelAction: placement.model.gestureSurface
                        ? event => strip.stripModel.pointerCancel(event) : null
                }
            }
        }
    }

    // The card flying back to its slot, drawn over the lane.
    Repeater {
        model: strip.stripModel.returnTiles
        delegate: Item {
            id: returning
            required property var model
            property real progress: 0
            objectName: model.key
            z: model.z
            x: model.x + (model.toX - model.x) * progress
            y: model.y + (model.toY - model.y) * progress
            width: model.width
            height: model.height

            NumberAnimation on progress {
                from: 0; to: 1
                duration: strip.stripModel.duration
                easing.type: Easing.OutCubic
                onFinished: strip.stripModel.returnFinished(returning.model.motion)
            }

            SceneSecondHandStripCardTile {
                anchors.fill: parent
                row: returning.model
                scope: strip.scope
                secondaryTap: returning.model.secondaryTapEnabled
                              ? () => strip.stripModel.returnSecondaryTap(returning.model.instanceId) : null
            }
        }
    }
}
