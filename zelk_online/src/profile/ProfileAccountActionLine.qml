import QtQuick
import QtQuick.Controls
import ZelkOnline

// One line of the account panel: the label, the value (a text, or the control
// given as `valueControl`) and an outlined button that carries the line's key.
Item {
    id: line

    property string label: ""
    property string value: ""
    property Component valueControl: null
    property string buttonLabel: ""
    property string elementKey: ""
    property var action: null

    implicitHeight: 48
    height: implicitHeight

    Label {
        id: labelText
        width: 180
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: line.label
        color: ZelkTheme.onSurfaceVariant
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 18
        font.weight: 700
    }

    Item {
        id: valueSlot
        anchors.left: labelText.right
        anchors.right: button.left
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height

        Label {
            objectName: line.elementKey + "-value"
            visible: line.valueControl === null
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            maximumLineCount: 1
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: line.value
            color: ZelkTheme.onSurface
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 18
            font.weight: 800
        }

        Loader {
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: line.valueControl
        }
    }

    ZelkButton {
        id: button
        objectName: line.elementKey
        releaseActionId: objectName
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 132
        height: 48
        kind: ZelkButton.Kind.Outlined
        pressedAction: function() { if (line.action) line.action() }

        Label {
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: line.buttonLabel
            color: button.appearance.foregroundColor
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 17
            font.weight: 800
        }
    }
}
