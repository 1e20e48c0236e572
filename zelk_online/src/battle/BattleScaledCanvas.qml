import QtQuick
import ZelkOnline

// A screen of a floating window, laid out at its design width and scaled to fit
// from the top-left corner. The window's scale does the scaling of the texts
// too: the text scaling of the surroundings is off inside.
Item {
    id: canvas

    property real designWidth: 0
    property real designHeight: 0
    property real fitScale: 1
    default property alias content: texts.data

    width: designWidth
    height: designHeight
    transformOrigin: Item.TopLeft
    scale: fitScale

    PageHeightScaledText {
        id: texts
        anchors.fill: parent
        scaling: false
    }
}
