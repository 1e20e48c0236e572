import QtQuick
import ZelkOnline

// The layer of one overlay dialog: the barrier and, centred, the dialog
// growing in from 96 % while it fades in, over its shadow.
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

    // A dialog surface that declares `surfaceElevation` casts the shadow of that elevation,
    // under its rounded corners (`radius`), growing and fading with it.
    ZelkSurfaceShadow {
        readonly property Item dialog: host.dialogItem
        objectName: "overlay-dialog-shadow"
        visible: elevation > 0
        x: slot.x - reach
        y: slot.y - reach
        width: slot.width + 2 * reach
        height: slot.height + 2 * reach
        elevation: dialog && dialog.surfaceElevation !== undefined ? dialog.surfaceElevation : 0
        radius: dialog && dialog.radius !== undefined ? dialog.radius : 0
        opacity: slot.opacity
        scale: slot.scale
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
