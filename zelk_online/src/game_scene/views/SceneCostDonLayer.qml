import QtQuick
import ZelkOnline

// The DON!! of one cost area, each in its slot, turned by its pose, lifted
// with the drag while it follows it.
Item {
    id: donLayer

    required property SceneCostDonLayerModel layerModel
    property SceneCardInteractionScope scope: null
    // The motion layer whose DON!! given from this cost area to a board card this lane draws.
    property SceneMotionLayer motionLayer: null

    objectName: layerModel.stackKey

    Repeater {
        model: donLayer.layerModel.dons
        delegate: SceneHandStripPlacement {
            id: position
            required property var model
            readonly property string donKey: model.key
            objectName: "game-scene-cost-don-layout-position-" + donKey
            targetX: model.x
            targetY: model.y
            targetWidth: model.width
            targetHeight: model.height
            z: model.z
            // A DON!! let go elsewhere, or last drawn elsewhere, starts from there once.
            origin: Qt.rect(model.fromX, model.fromY, model.fromWidth, model.fromHeight)
            motionId: model.motionId
            animate: model.animate
            duration: donLayer.layerModel.duration
            onOriginUsed: donLayer.layerModel.originConsumed(donKey)
            onDrawnRectChanged: rect => donLayer.layerModel.reportRect(donKey, rect)

            Item {
                objectName: "game-scene-cost-don-position-" + position.donKey
                x: position.model.dragX
                y: position.model.dragY
                width: parent.width
                height: parent.height
                opacity: position.model.hidden ? 0 : 1
                enabled: !position.model.hidden

                SceneCard {
                    objectName: "game-scene-don-" + position.donKey
                    anchors.fill: parent
                    scope: donLayer.scope
                    hoverKey: "game-scene-hover-don-" + position.donKey
                    selectedHaloKey: "game-scene-floating-selected-" + position.donKey
                    targetHaloKey: "game-scene-targetable-" + position.donKey
                    selected: position.model.selected
                    targetable: position.model.targetable
                    rested: position.model.rested
                    turnedBox: position.model.rested
                    restTurn: position.model.turn
                    visualWidth: position.model.slotWidth
                    visualHeight: position.model.slotHeight
                    dragging: position.model.dragging
                    elevated: position.model.entering
                    interactionId: position.donKey
                    dragPayload: position.model.draggable ? ({ kind: "costDon", itemId: position.donKey }) : null
                    tapAction: position.model.tap > 0 ? () => donLayer.layerModel.tap(position.donKey) : null
                    secondaryTapAction: position.model.secondaryTap ? () => donLayer.layerModel.secondaryTap(position.donKey) : null
                    secondaryPointerDownAction: position.model.rangeStart
                        ? event => donLayer.layerModel.rangeStart(position.donKey, event) : null
                    hoverEnterAction: () => donLayer.layerModel.tileHovered(position.donKey, true)
                    hoverExitAction: () => donLayer.layerModel.tileHovered(position.donKey, false)
                    dragPointerDownAction: (payload, rect, visual, event) =>
                        donLayer.layerModel.dragStart(position.donKey, rect, visual, event)
                    pointerMoveAction: event => donLayer.layerModel.dragUpdate(position.donKey, event)
                    pointerUpAction: event => donLayer.layerModel.dragEnd(position.donKey, event)
                    pointerCancelAction: event => donLayer.layerModel.dragCancel(position.donKey, event)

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

    // DON!! on their way from this cost area to a board card: drawn where the motion layer
    // puts them, stacked among the lane's own DON!! as the lane orders them.
    Repeater {
        model: donLayer.motionLayer && donLayer.layerModel.playerId !== ""
               ? donLayer.motionLayer.boardDonMovesFor(donLayer.layerModel.playerId) : null

        delegate: SceneMotionFlightCard {
            required property var model
            flight: model
            x: model.x - donLayer.layerModel.originX
            y: model.y - donLayer.layerModel.originY
            z: donLayer.layerModel.moveOrder[model.key] ?? 1000
        }
    }
}
