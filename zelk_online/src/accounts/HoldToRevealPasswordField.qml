import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import ZelkOnline

// The password input: bullets, except while the eye at its end is held down.
// Input methods are told the text is secret whether it is hidden or shown, so
// that nothing suggests, predicts or remembers it.
TextField {
    id: field

    property string fieldKey: ""
    property string label: ""
    property bool revealing: false
    signal submitted(string text)

    objectName: fieldKey
    placeholderText: label
    echoMode: revealing ? TextInput.Normal : TextInput.Password
    passwordCharacter: "\u2022"
    inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
    rightPadding: eye.width + 8
    selectByMouse: true
    onAccepted: submitted(text)

    function setRevealing(value) {
        if (value !== revealing) revealing = value
    }

    Item {
        id: eye
        objectName: field.fieldKey + "-reveal"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: Math.max(24, parent.height)

        // An open eye while the text shows, a crossed-out eye while it is hidden.
        IconImage {
            objectName: field.fieldKey + "-reveal-icon"
            anchors.centerIn: parent
            width: 20
            height: 20
            sourceSize: Qt.size(20, 20)
            color: ZelkTheme.onSurfaceVariant
            source: "qrc:/ZelkOnline/resources/assets/ui/accounts/" + (field.revealing ? "eye" : "eye-off") + ".svg"
        }

        MouseArea {
            anchors.fill: parent
            preventStealing: true
            onPressed: field.setRevealing(true)
            onReleased: field.setRevealing(false)
            onCanceled: field.setRevealing(false)
        }
    }
}
