import QtQuick
import ZelkOnline

// A rounded count or short label; every size follows the card it sits on.
Rectangle {
    id: badge

    property string label
    property real badgeScale: 1
    readonly property var metrics: SceneViewStyle.badgeMetrics(badgeScale)

    implicitWidth: Math.max(metrics.minSize, caption.implicitWidth + 2 * metrics.horizontalPadding)
    implicitHeight: Math.max(metrics.minSize, caption.implicitHeight + 2 * metrics.verticalPadding)
    width: implicitWidth
    height: implicitHeight
    radius: metrics.radius
    color: SceneViewStyle.revision >= 0 ? SceneViewStyle.badgeFill() : "transparent"

    AppText {
        id: caption
        anchors.centerIn: parent
        label: badge.label
        horizontalAlignment: Text.AlignHCenter
        font.family: ZelkTheme.fontFamily
        font.pixelSize: Math.max(1, Math.round(badge.metrics.fontSize))
        font.weight: 700
        lineHeight: 1.0
        color: SceneViewStyle.revision >= 0 ? SceneViewStyle.badgeText() : "white"
    }
}
