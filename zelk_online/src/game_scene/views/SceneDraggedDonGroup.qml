import QtQuick
import ZelkOnline

// The DON!! cards of a DON!! drag, spread across the width they are given.
Item {
    id: group

    // Rows of { id, rested, selected, gatherX, gatherY }.
    property var dons: []
    property bool targetable: false
    property SceneCardInteractionScope scope: null
    readonly property var layout: SceneViewStyle.draggedDonGroup(dons.length, width, height)

    Repeater {
        model: group.dons
        delegate: SceneCard {
            required property var modelData
            required property int index
            objectName: "game-scene-active-drag-don-" + modelData.id
            // The gathering offset eases in once the motion layer provides it.
            x: index * group.layout.step + modelData.gatherX
            y: modelData.gatherY
            width: group.layout.cardWidth
            height: group.layout.cardHeight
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
                assetPath: "assets/other/small/DonCard.jpg"
                fallbackLabel: "DON"
            }
        }
    }
}
