import QtQuick
import QtQuick.Controls
import ZelkOnline

// A dialog's filled submit button: disabled while its dialog is busy, with an
// 18 x 18 progress circle in place of its label.
ZelkButton {
    id: submit

    property string label: ""
    property bool busy: false
    property var action: null

    releaseActionId: objectName
    kind: ZelkButton.Kind.Filled
    text: busy ? "" : label
    pressedAction: busy ? null : function() { if (submit.action) submit.action() }

    BusyIndicator {
        objectName: submit.objectName + "-progress"
        visible: submit.busy
        running: submit.busy
        anchors.centerIn: parent
        width: 18
        height: 18
        padding: 0
    }
}
