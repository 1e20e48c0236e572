import QtQuick
import ZelkOnline

// The DON!! cards of a DON!! drag, spread across the width they are given.
Item {
    id: group

    // Rows of { id, rested, selected, gatherX, gatherY, gatherProgress, gatherDuration, gatherKey }.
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
            // A DON!! pulled in from where it was drawn eases into its place in the group with an
            // ease-in-out cubic curve, from the share already run when its row was built; a
            // rebuilt row of the same gathering goes on with the running ease.
            x: index * group.layout.step
            y: 0
            transform: Translate {
                id: gather

                property real progress: 1
                readonly property string key: modelData.gatherKey || ""
                // 1 - easeInOutCubic(progress)
                readonly property real remaining: progress < 0.5 ? 1 - 4 * progress * progress * progress
                                                                 : Math.pow(-2 * progress + 2, 3) / 2
                property NumberAnimation easing: NumberAnimation {
                    target: gather
                    property: "progress"
                    to: 1
                }

                x: (modelData.gatherX || 0) * remaining
                y: (modelData.gatherY || 0) * remaining

                function restart() {
                    easing.stop()
                    const start = key === "" ? 1 : Math.min(1, Math.max(0, modelData.gatherProgress || 0))
                    progress = start
                    if (start >= 1) return
                    easing.from = start
                    easing.duration = Math.max(1, Math.round((modelData.gatherDuration || 0) * (1 - start)))
                    easing.start()
                }
                onKeyChanged: restart()
                Component.onCompleted: restart()
            }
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
                radius: SceneViewStyle.imageRadius(width, height)
                assetPath: "assets/other/small/DonCard.jpg"
                fallbackLabel: "DON"
            }
        }
    }
}
