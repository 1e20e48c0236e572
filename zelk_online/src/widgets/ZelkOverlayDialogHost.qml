import QtQuick
import ZelkOnline

// The layer of one overlay dialog: the barrier and, centred, the dialog
// growing in from 96 % while it fades in.
OverlayDialogHost {
    id: host

    property color barrierColor: Qt.rgba(0, 0, 0, 0.54)
    property real progress: 0
    readonly property Item dialogSlot: slot

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    focus: true
    Keys.onEscapePressed: host.close(undefined)

    Rectangle {
        objectName: "overlay-dialog-barrier"
        anchors.fill: parent
        color: host.barrierColor
        opacity: host.progress
    }

    Item {
        id: slot
        anchors.centerIn: parent
        width: childrenRect.width
        height: childrenRect.height
        opacity: ZelkMotion.curve(host.progress, !host.closing)
        scale: ZelkMotion.surfaceScale(host.progress, !host.closing)
    }

    NumberAnimation on progress {
        from: 0
        to: 1
        duration: 260
        running: true
    }

    NumberAnimation {
        id: exit
        target: host
        property: "progress"
        to: 0
        duration: 180
        onFinished: host.finishClose()
    }

    onClosingChanged: exit.start()
}
