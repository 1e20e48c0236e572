import QtQuick
import ZelkOnline

// A page whose content has not been written yet.
Rectangle {
    property alias textObjectName: label.objectName

    color: ZelkTheme.background

    AppText {
        id: label
        anchors.centerIn: parent
        label: "Coming soon"
        color: ZelkTheme.onSurface
        font.pixelSize: 32
        font.weight: 800
    }
}
