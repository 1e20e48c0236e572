import QtQuick
import QtQuick.Controls
import ZelkOnline

// The title row of a match dialog: its icon, then its title, centred over the content.
Item {
    id: title

    property url iconSource: ""
    property string text: ""
    property bool iconAbove: false

    width: parent ? parent.width : implicitWidth
    implicitWidth: iconAbove ? Math.max(icon.width, label.implicitWidth) : icon.width + 10 + label.implicitWidth
    implicitHeight: iconAbove ? icon.height + 8 + label.implicitHeight : Math.max(icon.height, label.implicitHeight)
    height: implicitHeight

    IconImage {
        id: icon
        objectName: "match-dialog-title-icon"
        width: title.iconAbove ? 40 : 28
        height: width
        sourceSize: Qt.size(width, height)
        x: title.iconAbove ? (title.width - width) / 2 : (title.width - title.implicitWidth) / 2
        y: title.iconAbove ? 0 : (title.height - height) / 2
        source: title.iconSource
        color: ZelkTheme.primary
    }
    Label {
        id: label
        objectName: "match-dialog-title"
        x: title.iconAbove ? (title.width - width) / 2 : icon.x + icon.width + 10
        y: title.iconAbove ? icon.height + 8 : (title.height - height) / 2
        width: Math.min(implicitWidth, title.width - (title.iconAbove ? 0 : icon.width + 10))
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: title.text
        color: ZelkTheme.onSurface
        font.pixelSize: 22
        font.weight: Font.Bold
    }
}
