import QtQuick
import ZelkOnline

// A glow of `color` around a rounded shape: a wide faint shadow and a tighter strong one,
// both centred on the shape. Lay it over the shape's rectangle (`anchors.fill`); it
// reaches outside it.
Item {
    id: glow

    property color color: "transparent"
    property real radius: 0
    property real wideBlur: 26
    property real wideSpread: 7
    property real wideOpacity: 0.7
    property real tightBlur: 12
    property real tightSpread: 3
    property real tightOpacity: 0.95

    ZelkSoftShadow {
        id: wide
        anchors.fill: parent
        anchors.margins: -reach
        radius: glow.radius
        blur: glow.wideBlur
        spread: glow.wideSpread
        color: Qt.rgba(glow.color.r, glow.color.g, glow.color.b, glow.color.a * glow.wideOpacity)
    }
    ZelkSoftShadow {
        id: tight
        anchors.fill: parent
        anchors.margins: -reach
        radius: glow.radius
        blur: glow.tightBlur
        spread: glow.tightSpread
        color: Qt.rgba(glow.color.r, glow.color.g, glow.color.b, glow.color.a * glow.tightOpacity)
    }
}
