import QtQuick
import QtQuick.Controls.impl
import ZelkOnline

// How many people watch: the viewer's own spectators in blue, the others in red.
Item {
    id: count

    property int ownSpectatorCount: 0
    property int otherSpectatorCount: 0

    objectName: "game-scene-spectator-count"
    implicitWidth: row.implicitWidth
    implicitHeight: 48
    width: implicitWidth
    height: implicitHeight

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 0

        Text {
            objectName: "game-scene-spectator-count-own"
            visible: count.ownSpectatorCount > 0
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: String(count.ownSpectatorCount)
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 16
            font.weight: 900
            color: "#2196F3"
        }
        Text {
            objectName: "game-scene-spectator-count-separator"
            visible: count.ownSpectatorCount > 0 && count.otherSpectatorCount > 0
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: " - "
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 16
            font.weight: 900
            color: "white"
        }
        Text {
            objectName: "game-scene-spectator-count-other"
            visible: count.otherSpectatorCount > 0
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: String(count.otherSpectatorCount)
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 16
            font.weight: 900
            color: "#F44336"
        }
        Item { width: 6; height: 1 }
        IconImage {
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            sourceSize.width: 24
            sourceSize.height: 24
            color: "white"
            source: "qrc:/ZelkOnline/resources/assets/ui/game_scene/scene-eye.svg"
        }
    }
}
