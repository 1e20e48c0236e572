import QtQuick
import ZelkOnline

// The DON!! cards of a DON!! drag, spread across the width they are given.
Item {
    id: group

    // Rows of { id, rested, selected, gatherX, gatherY, gatherStartedAt, gatherDuration }.
    property var dons: []
    property bool targetable: false
    property SceneCardInteractionScope scope: null
    readonly property var layout: SceneViewStyle.draggedDonGroup(dons.length, width, height)

    Repeater {
        model: group.dons
        // A DON!! pulled in from where it was drawn eases into its place in the group.
        delegate: SceneGatherPlacement {
            required property var modelData
            required property int index
            targetX: index * group.layout.step
            targetY: 0
            gatherX: modelData.gatherX || 0
            gatherY: modelData.gatherY || 0
            gatherStartedAt: modelData.gatherStartedAt === undefined ? -1 : modelData.gatherStartedAt
            duration: modelData.gatherDuration || 0
            width: group.layout.cardWidth
            height: group.layout.cardHeight

            SceneCard {
                objectName: "game-scene-active-drag-don-" + modelData.id
                anchors.fill: parent
                scope: group.scope
                targetHaloKey: "game-scene-targetable-" + modelData.id
                selectedHaloKey: "game-scene-floating-selected-" + modelData.id
                selected: modelData.selected
                targetable: group.targetable
                rested: modelData.rested
                turnedBox: modelData.rested
                dragging: true
                interactive: false

                CardAssetImage {
                    anchors.fill: parent
                    radius: SceneViewStyle.imageRadius(width, height)
                    assetPath: "assets/other/small/DonCard.jpg"
                    fallbackLabel: "DON"
                }
            }
        }
    }
}
