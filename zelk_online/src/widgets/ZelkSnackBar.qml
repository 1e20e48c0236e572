import QtQuick
import ZelkOnline

// A short notice at the foot of a page; whoever sets the message also takes
// it away (after 4 seconds). The message is shown as plain text.
Rectangle {
    id: bar

    property string message: ""

    visible: message.length > 0
    width: Math.min(560, label.implicitWidth + 48)
    height: label.implicitHeight + 28
    radius: 6
    color: ZelkTheme.onSurface

    Text {
        id: label
        objectName: bar.objectName + "-text"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, 512)
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(bar.message) : bar.message
        color: ZelkTheme.surface
        font.pixelSize: 15
    }
}
