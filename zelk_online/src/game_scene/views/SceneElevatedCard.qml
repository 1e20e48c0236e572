import QtQuick
import ZelkOnline

// A rounded card raised above the table: a soft black shadow under it that grows with
// the elevation.
Item {
    id: root

    property color color: ZelkTheme.surface
    property real radius: 8
    property real elevation: 8
    property real shadowAlpha: 0.2
    default property alias content: body.data

    ZelkSoftShadow {
        anchors.fill: parent
        anchors.margins: -reach
        radius: root.radius
        blur: root.elevation
        offsetY: root.elevation / 4
        color: Qt.rgba(0, 0, 0, root.shadowAlpha)
    }

    Rectangle {
        id: body
        anchors.fill: parent
        radius: root.radius
        color: root.color
    }
}
