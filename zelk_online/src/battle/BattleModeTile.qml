import QtQuick
import ZelkOnline

// One game mode in the mode panel: its title over its description, filled
// when it is the selected mode.
ReleaseActionButton {
    id: tile

    property real s: 1
    property string mode: ""
    property string title: ""
    property string description: ""
    property bool selected: false
    signal picked()

    objectName: "battle-mode-" + mode
    releaseActionId: objectName
    height: 116 * s
    borderRadius: 0
    cursorShape: Qt.PointingHandCursor
    pressedAction: function() { tile.picked() }

    Rectangle {
        width: tile.width
        height: tile.height
        color: tile.selected ? ZelkTheme.primaryContainer : "transparent"

        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 24 * tile.s
            anchors.rightMargin: 24 * tile.s
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6 * tile.s

            Text {
                width: parent.width
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: tile.title
                color: tile.selected ? ZelkTheme.onPrimaryContainer : ZelkTheme.onSurface
                font.family: ZelkTheme.fontFamily
                font.pixelSize: Math.max(1, 16 * tile.s)
                font.weight: 900
            }

            Text {
                width: parent.width
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: tile.description
                color: tile.selected ? ZelkTheme.onPrimaryContainer : ZelkTheme.onSurfaceVariant
                font.family: ZelkTheme.fontFamily
                font.pixelSize: Math.max(1, 14 * tile.s)
                font.weight: 600
            }
        }
    }
}
