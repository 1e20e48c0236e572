import QtQuick
import ZelkOnline

// A clickable surface around any content, acting on release like every control.
ReleaseActionButton {
    id: root

    property var tapAction: null
    property var secondaryTapAction: null

    pressedAction: tapAction
    secondaryPressedAction: secondaryTapAction
    feedbackColor: ZelkTheme.primary
    cursorShape: Qt.PointingHandCursor
}
