import QtQuick
import ZelkOnline

// One effect on a board card, coloured by what it means; a long text
// shrinks to fit on one line.
Rectangle {
    id: pill

    property string instanceId
    property var label: ({})
    property real labelScale: 1
    readonly property color background: SceneViewStyle.revision >= 0
        ? SceneViewStyle.effectLabelBackground(label.kind, label.id, label.text) : "transparent"

    objectName: "game-scene-effect-label-" + instanceId + "-" + label.id
    width: Math.min(98 * labelScale, measure.advanceWidth + 10 * labelScale)
    height: caption.font.pixelSize + 4 * labelScale
    radius: 4 * labelScale
    color: SceneViewStyle.withAlpha(background, 0.9)

    TextMetrics {
        id: measure
        font: caption.font
        text: caption.text
    }

    AppText {
        id: caption
        anchors.fill: parent
        anchors.leftMargin: 5 * pill.labelScale
        anchors.rightMargin: 5 * pill.labelScale
        label: pill.label.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 1
        wrapMode: Text.NoWrap
        font.family: ZelkTheme.fontFamily
        font.pixelSize: Math.max(1, Math.round(17 * pill.labelScale))
        font.weight: 800
        lineHeight: 1.0
        color: SceneViewStyle.revision >= 0
            ? SceneViewStyle.effectLabelForeground(pill.label.kind, pill.label.id, pill.label.text) : "white"
    }
}
