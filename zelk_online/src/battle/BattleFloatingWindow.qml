import QtQuick
import ZelkOnline

// The frame of one of the lobby's floating windows, over the whole
// application window: a dimming barrier that swallows the pointer and, in the
// middle, the rounded surface growing in while it fades in. A release outside
// the surface closes the window. While its motion stands at 0 the entry is
// hidden and takes no pointer.
FocusScope {
    id: frame

    required property LobbyFloatingWindow windowState
    // Any item of the window the entry is shown over.
    property Item anchorItem: null
    property string surfaceKey: ""
    property real boxWidth: 0
    property real boxHeight: 0
    default property alias content: box.data
    readonly property real progress: windowState.progress
    readonly property bool forward: !windowState.closing && windowState.wanted

    parent: anchorItem ? anchorItem.Window.contentItem : null
    anchors.fill: parent
    z: 1000
    visible: windowState.present && progress > 0
    enabled: visible
    // The keys go to the window while it shows (to the control inside that asked for them, if
    // one did: the leader search), so that Escape closes it as it closes a dialog.
    Keys.onEscapePressed: frame.windowState.requestClose()
    onVisibleChanged: if (visible && frame.forward) frame.forceActiveFocus()

    MouseArea {
        objectName: frame.surfaceKey + "-barrier"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: (wheel) => wheel.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.54 * frame.progress
    }

    Item {
        id: surface
        objectName: frame.surfaceKey
        anchors.centerIn: parent
        width: frame.boxWidth
        height: frame.boxHeight
        opacity: ZelkMotion.curve(frame.progress, frame.forward)
        scale: ZelkMotion.surfaceScale(frame.progress, frame.forward)

        ZelkSurfaceShadow {
            id: shadow
            objectName: frame.surfaceKey + "-shadow"
            anchors.fill: parent
            anchors.margins: -shadow.reach
            elevation: 18
            radius: 12
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: ZelkTheme.surfaceContainer
        }

        // Registered as an overlay only while the window shows, so a hidden
        // kept window never holds back another overlay's outside click.
        Loader {
            anchors.fill: parent
            active: frame.visible
            sourceComponent: DismissOnOutsideClickUp {
                onDismissed: frame.windowState.requestClose()
            }
        }

        // Nothing of the content shows past the rounded corners.
        ZelkRoundedClip {
            objectName: frame.surfaceKey + "-clip"
            anchors.fill: parent
            radius: 12

            Item {
                id: box
                anchors.fill: parent
            }
        }
    }
}
