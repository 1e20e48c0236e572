import QtQuick
import ZelkOnline

// What a board card shows inside its frame: its picture, its effect labels
// scaled down to fit, and the count of its attached DON!!.
Item {
    id: face

    property string instanceId
    property string cardId
    property string cardSet
    property string cardName
    property string label
    property var effectLabels: []
    property int attachedDonCount: 0
    property real badgeScale: 1

    anchors.fill: parent

    CardVisualImage {
        anchors.fill: parent
        radius: SceneViewStyle.imageRadius(width, height)
        cardId: face.cardId
        cardSet: face.cardSet
        cardName: face.cardName
        fallbackLabel: face.label
    }

    SceneEffectLabelStack {
        visible: face.effectLabels.length > 0
        anchors.centerIn: parent
        instanceId: face.instanceId
        labels: face.effectLabels
        labelScale: face.badgeScale
        scale: width > 0 && height > 0 ? Math.min(1, face.width / width, face.height / height) : 1
    }

    SceneTinyBadge {
        objectName: "game-scene-attached-don-count-" + face.instanceId
        visible: face.attachedDonCount > 0
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        label: String(face.attachedDonCount)
        badgeScale: face.badgeScale
    }
}
