import QtQuick
import ZelkOnline

// The floating panel of the dock: the translucent panel colour with a soft
// outline and shadow; its content is inset by `spacing`.
Item {
    id: panel

    property real spacing: 0
    default property alias content: inner.data

    ZelkSoftShadow {
        anchors.fill: parent
        anchors.margins: -reach
        radius: 8
        blur: 10
        offsetY: 4
        color: Qt.rgba(0, 0, 0, 0.2)
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: SceneViewStyle.translucentPanel()
        border.color: Qt.rgba(ZelkTheme.outlineVariant.r, ZelkTheme.outlineVariant.g, ZelkTheme.outlineVariant.b, 0.62)
    }
    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: panel.spacing
    }
}
