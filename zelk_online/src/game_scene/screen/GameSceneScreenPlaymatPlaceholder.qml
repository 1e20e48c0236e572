import QtQuick
import QtQuick.Controls
import ZelkOnline

// One side of the table until the playmat and board views are drawn here: the playmat's
// colour with that side's state as text.
Rectangle {
    id: side

    property color playmatColor: "transparent"
    property string playmatId: ""
    property string summary: ""

    radius: 12
    color: playmatColor
    border.color: ZelkTheme.outlineVariant

    Rectangle {
        anchors.fill: text
        anchors.margins: -10
        radius: 8
        color: "#a0000000"
        visible: side.summary.length > 0
    }

    Label {
        id: text
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: 24
        text: side.summary
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: "white"
        font.pixelSize: 15
    }
}
