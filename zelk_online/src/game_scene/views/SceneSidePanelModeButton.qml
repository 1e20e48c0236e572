import QtQuick
import ZelkOnline

// One mode button of a side panel's mode bar, with an optional unread dot.
ReleaseActionButton {
    id: root

    property string label: ""
    property bool selected: false
    property bool showNotification: false
    property string notificationKey: ""
    property var pressAction: null

    height: 30
    borderRadius: 5
    feedbackColor: ZelkTheme.primary
    pressedAction: root.pressAction

    Rectangle {
        objectName: root.objectName + "-surface"
        width: root.width
        height: root.height
        radius: 5
        color: root.selected ? ZelkTheme.primaryContainer
                             : Qt.rgba(ZelkTheme.surfaceContainerHighest.r, ZelkTheme.surfaceContainerHighest.g,
                                       ZelkTheme.surfaceContainerHighest.b, 0.55)

        AppText {
            objectName: root.objectName + "-label"
            anchors.centerIn: parent
            width: parent.width - 8
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            label: root.label
            color: root.selected ? ZelkTheme.onPrimaryContainer : ZelkTheme.onSurfaceVariant
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 11
            font.weight: 800
        }

        Rectangle {
            objectName: root.notificationKey
            visible: root.showNotification
            width: 7
            height: 7
            radius: 3.5
            color: ZelkTheme.error
            anchors.top: parent.top
            anchors.topMargin: 6
            anchors.right: parent.right
            anchors.rightMargin: 7
        }
    }
}
