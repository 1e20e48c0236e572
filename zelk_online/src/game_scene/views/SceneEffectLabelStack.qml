import QtQuick
import ZelkOnline

// The effects applied to a board card, in the engine's order.
Column {
    id: stack

    property string instanceId
    property var labels: []
    property real labelScale: 1

    objectName: "game-scene-effect-labels-" + instanceId
    spacing: 2 * labelScale

    Repeater {
        model: stack.labels
        delegate: SceneEffectLabelPill {
            required property var modelData
            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
            instanceId: stack.instanceId
            label: modelData
            labelScale: stack.labelScale
        }
    }
}
