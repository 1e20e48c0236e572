import QtQuick
import QtQuick.Controls.impl

// One of the news icons, drawn in the given colour.
ColorImage {
    property string name: "article"
    property real size: 20

    width: size
    height: size
    sourceSize: Qt.size(size, size)
    source: "qrc:/ZelkOnline/resources/assets/ui/news/" + name + ".svg"
}
