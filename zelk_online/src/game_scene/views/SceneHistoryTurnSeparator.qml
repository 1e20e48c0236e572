import QtQuick
import ZelkOnline

// The line that opens the entries of one turn: "Turn " and its number, or
// "Setup" for the setup.
Item {
    id: separator

    property int turn: 0
    property color colour: "white"

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "game-scene-history-turn-separator-" + turn
    implicitHeight: label.implicitHeight
    height: implicitHeight

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.right: label.left
        anchors.rightMargin: 7
        height: 1
        color: Qt.rgba(separator.colour.r, separator.colour.g, separator.colour.b, 0.28)
    }

    Text {
        id: label
        objectName: separator.objectName + "-label"
        anchors.horizontalCenter: parent.horizontalCenter
        textFormat: Text.PlainText
        text: separator.turn === 0 ? separator.tr("Setup") : separator.tr("Turn ") + separator.turn
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 11
        font.weight: 700
        color: Qt.rgba(separator.colour.r, separator.colour.g, separator.colour.b, 0.72)
    }

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: label.right
        anchors.leftMargin: 7
        anchors.right: parent.right
        height: 1
        color: Qt.rgba(separator.colour.r, separator.colour.g, separator.colour.b, 0.28)
    }
}
