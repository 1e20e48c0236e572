import QtQuick
import ZelkOnline

// Middle-button auto-scroll and smooth wheel scrolling for the whole window, and the
// marker at the auto-scroll's anchor. It ignores the pointer itself.
PointerScrollSurface {
    id: surface

    anchors.fill: parent
    z: 1000

    Rectangle {
        objectName: "auto-scroll-marker"
        visible: surface.autoScrolling
        width: surface.markerDiameter
        height: width
        radius: width / 2
        x: surface.anchor.x - width / 2
        y: surface.anchor.y - height / 2
        color: surface.markerColor
        border.color: Qt.rgba(1, 1, 1, 0.7)
        border.width: 1

        Text {
            anchors.centerIn: parent
            text: "\u2195"
            color: "white"
            font.pixelSize: 14
        }
    }
}
