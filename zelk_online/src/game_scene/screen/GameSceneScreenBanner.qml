import QtQuick
import QtQuick.Controls
import ZelkOnline

// A small banner over the top of the table with a spinner.
Rectangle {
    id: banner

    property string text: ""

    implicitWidth: row.implicitWidth + 32
    implicitHeight: 44
    radius: 22
    color: ZelkTheme.surfaceContainerHighest

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 10

        BusyIndicator {
            width: 24
            height: 24
            running: banner.visible
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: banner.text
            textFormat: Text.PlainText
            color: ZelkTheme.onSurface
        }
    }
}
