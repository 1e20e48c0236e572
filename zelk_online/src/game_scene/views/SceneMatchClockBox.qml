import QtQuick
import ZelkOnline

// The match clock box: one line for each player, the viewer first. Display
// names come from other players and are shown as plain text.
Item {
    id: box

    required property SceneMatchClock clock

    objectName: "game-scene-match-timer"
    visible: clock.shown
    width: Math.min(parent ? parent.width : 440, 440)
    height: 44

    // Only the bottom corners are rounded.
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: SceneViewStyle.revision >= 0 ? SceneViewStyle.withAlpha(ZelkTheme.surface, 0.9) : "transparent"
    }
    Rectangle {
        width: parent.width
        height: 6
        color: SceneViewStyle.revision >= 0 ? SceneViewStyle.withAlpha(ZelkTheme.surface, 0.9) : "transparent"
    }

    Row {
        anchors.fill: parent
        Repeater {
            model: box.clock.lines
            delegate: Item {
                id: line
                required property var model
                width: box.width / Math.max(1, box.clock.lines.count)
                height: box.height

                Rectangle {
                    visible: !line.model.first
                    width: 1
                    height: parent.height
                    color: ZelkTheme.outlineVariant
                }

                Item {
                    objectName: "game-scene-match-timer-player-" + line.model.playerId
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 14
                    anchors.topMargin: 8
                    anchors.bottomMargin: 8

                    Text {
                        objectName: "game-scene-match-timer-name-" + line.model.playerId
                        anchors.left: parent.left
                        anchors.right: time.left
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: line.model.displayName
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: 700
                        color: ZelkTheme.onSurface
                    }
                    Text {
                        id: time
                        objectName: "game-scene-match-timer-value-" + line.model.playerId
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: line.model.timeText
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 16
                        font.weight: 900
                        color: line.model.active ? ZelkTheme.primary : ZelkTheme.onSurface
                        Behavior on color { ColorAnimation { duration: 180 } }
                    }
                }
            }
        }
    }
}
