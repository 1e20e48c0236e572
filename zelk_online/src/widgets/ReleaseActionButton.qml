import QtQuick
import ZelkOnline

// A control that acts when the pointer that pressed it is released over it.
// The content is the visible inner control; it should bind `enabled` to
// `innerEnabled` and take no action of its own.
Item {
    id: root

    property var pressedAction: null
    property var secondaryPressedAction: null
    property bool activeHitTarget: true
    property bool showFeedback: true
    property real borderRadius: ZelkTheme.cornerRadius
    property color feedbackColor: ZelkTheme.primary
    property string releaseActionId: ""
    property int cursorShape: Qt.ArrowCursor
    readonly property bool innerEnabled: area.primaryEnabled
    readonly property bool armed: area.armed
    readonly property bool hoveredNow: area.hoveredNow
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }

    Rectangle {
        objectName: "release-action-feedback-overlay"
        anchors.fill: parent
        radius: root.borderRadius
        color: area.feedbackColor
        visible: area.feedbackVisible
    }

    ReleaseActionArea {
        id: area
        objectName: "release-action-area"
        anchors.fill: parent
        pressedAction: root.pressedAction
        secondaryPressedAction: root.secondaryPressedAction
        activeHitTarget: root.activeHitTarget
        showFeedback: root.showFeedback
        feedbackBaseColor: root.feedbackColor
        releaseActionId: root.releaseActionId
        cursorShape: root.cursorShape
    }
}
