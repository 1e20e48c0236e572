import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import ZelkOnline

// The menu's danger button: filled on the error colours, 168 x 68 at least, with the
// large action text; a press shows at once, without animation.
ReleaseActionButton {
    id: root

    property string text: ""
    property url iconSource: ""
    property real textSize: 29.76
    property int textWeight: 700

    implicitWidth: Math.max(168, content.implicitWidth + 56)
    implicitHeight: Math.max(68, content.implicitHeight)
    borderRadius: 8
    feedbackColor: ZelkTheme.onError

    // Elevation 4: black at 0.26, a little below the button.
    Rectangle {
        x: 0
        y: 2
        width: root.width
        height: root.height + 2
        radius: 8
        color: Qt.rgba(0, 0, 0, 0.26)
    }

    Rectangle {
        objectName: "game-scene-danger-button-surface"
        width: root.width
        height: root.height
        radius: 8
        color: root.innerEnabled ? ZelkTheme.error : ZelkTheme.surfaceContainerHighest

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 8

            IconImage {
                anchors.verticalCenter: parent.verticalCenter
                source: root.iconSource
                sourceSize.width: 35
                sourceSize.height: 35
                width: 34.72
                height: 34.72
                color: label.color
            }
            Label {
                id: label
                objectName: "game-scene-danger-button-label"
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                textFormat: Text.PlainText
                color: root.innerEnabled ? ZelkTheme.onError : ZelkTheme.onSurfaceVariant
                font.family: ZelkTheme.fontFamily
                font.pixelSize: root.textSize
                font.weight: root.textWeight
            }
        }
    }
}
