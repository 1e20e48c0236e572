import QtQuick
import ZelkOnline

// The picture that follows the pointer: a hand or board card, or the group
// of DON!! cards of a DON!! drag. `visual` is the row the drag presenter made.
Item {
    id: root

    property var visual: ({})
    property SceneCardInteractionScope scope: null

    SceneCard {
        visible: root.visual.kind === "catalogCard"
        anchors.fill: parent
        scope: root.scope
        targetHaloKey: "game-scene-targetable-" + root.visual.instanceId
        selected: !!root.visual.selected
        targetable: !!root.visual.targetable
        rested: !!root.visual.rested
        turnedBox: !!root.visual.rested
        dragging: true
        interactive: false

        SceneBoardCardFace {
            instanceId: root.visual.boardInstanceId || ""
            cardId: root.visual.cardId || ""
            cardSet: root.visual.cardSet || ""
            cardName: root.visual.cardName || ""
            label: root.visual.label || ""
            effectLabels: root.visual.effectLabels || []
            attachedDonCount: root.visual.attachedDonCount || 0
            badgeScale: root.visual.badgeScale || 1
        }
    }

    SceneDraggedDonGroup {
        visible: root.visual.kind === "donGroup"
        anchors.fill: parent
        scope: root.scope
        dons: root.visual.dons || []
        targetable: !!root.visual.targetable
    }
}
