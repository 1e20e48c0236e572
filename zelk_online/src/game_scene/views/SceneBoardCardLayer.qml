import QtQuick
import ZelkOnline

// The face-up cards of one board: Leader, Characters and Stage, each glided
// to its place, turned when rested and hidden while its flight runs. The
// presenter decides order, state and what a tap does.
Item {
    id: cardLayer

    required property SceneBoardCardLayerModel layerModel
    property SceneCardInteractionScope scope: null

    objectName: layerModel.layerKey

    Repeater {
        model: cardLayer.layerModel.cards
        delegate: SceneHandStripPlacement {
            id: position
            required property var model
            readonly property string cardKey: model.key
            objectName: "game-scene-board-position-" + cardKey
            targetX: model.x
            targetY: model.y
            targetWidth: model.width
            targetHeight: model.height
            z: model.z
            // A card let go elsewhere starts from there, once per origin.
            origin: Qt.rect(model.fromX, model.fromY, model.fromWidth, model.fromHeight)
            motionId: model.motionId
            animate: model.animate
            // Hidden while a flight shows the card elsewhere: keeps its place, takes no input.
            masked: model.hidden
            holdsPointer: boardCard.pointerArea.held
            duration: cardLayer.layerModel.duration
            onOriginUsed: cardLayer.layerModel.originConsumed(cardKey)
            onDrawnRectChanged: rect => cardLayer.layerModel.reportRect(cardKey, rect)

            SceneCard {
                id: boardCard
                objectName: "game-scene-card-" + position.cardKey
                anchors.fill: parent
                scope: cardLayer.scope
                hoverKey: "game-scene-hover-" + position.cardKey
                selectedHaloKey: "game-scene-floating-selected-" + position.cardKey
                targetHaloKey: "game-scene-targetable-" + position.cardKey
                selected: position.model.selected
                liftWhenSelected: position.model.liftWhenSelected
                targetable: position.model.targetable
                haloColor: position.model.alertHalo ? SceneViewStyle.alertHaloColor() : "transparent"
                optimistic: position.model.optimistic
                rested: position.model.rested
                turnedBox: position.model.rested
                restAnimationId: position.model.restAnimationId
                restTowardsRested: position.model.restTowardsRested
                restAnimationStartedAt: position.model.restStartedAt
                restAnimationStartValue: position.model.restStartValue
                restAnimationDuration: cardLayer.layerModel.duration
                interactionId: position.cardKey
                preview: position.model.hidden ? null
                         : SceneViewStyle.visibleCardPreview(position.model.cardId, position.model.label,
                                                             position.cardKey, false, false)
                selectionOrder: position.model.selectionOrder
                dragPayload: position.model.draggable ? ({ kind: "boardCard", itemId: position.cardKey }) : null
                tapAction: () => cardLayer.layerModel.tap(position.cardKey)
                secondaryTapAction: () => cardLayer.layerModel.secondaryTap(position.cardKey)
                hoverEnterAction: () => cardLayer.layerModel.showPreview(position.cardKey)
                hoverExitAction: () => cardLayer.layerModel.hidePreview(position.cardKey)
                dragPointerDownAction: (payload, rect, visual, event) =>
                    cardLayer.layerModel.dragStart(position.cardKey, rect, visual, event)
                pointerMoveAction: event => cardLayer.layerModel.dragUpdate(position.cardKey, event)
                pointerUpAction: event => cardLayer.layerModel.dragEnd(position.cardKey, event)
                pointerCancelAction: event => cardLayer.layerModel.dragCancel(position.cardKey, event)

                SceneBoardCardFace {
                    instanceId: position.cardKey
                    cardId: position.model.cardId
                    cardSet: position.model.cardSet
                    cardName: position.model.cardName
                    label: position.model.label
                    effectLabels: position.model.effectLabels
                    attachedDonCount: position.model.attachedDonCount
                    badgeScale: cardLayer.layerModel.badgeScale
                }
            }
        }
    }
}
