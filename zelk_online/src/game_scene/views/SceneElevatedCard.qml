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

    Repeater {
        model: 3

        Rectangle {
            required property int index
            readonly property real spread: (index + 1) * root.elevation / 4
            x: -spread / 2
            y: root.elevation / 4 - spread / 2 + spread / 2
            width: root.width + spread
            height: root.height + spread
            radius: root.radius + spread / 2
            color: Qt.rgba(0, 0, 0, root.shadowAlpha / 3)
        }
    }

    Rectangle {
        id: body
        anchors.fill: parent
        radius: root.radius
        color: root.color
    }
}
