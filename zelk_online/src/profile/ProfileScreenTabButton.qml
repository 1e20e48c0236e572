import QtQuick
import QtQuick.Controls.impl
import ZelkOnline

// One of the profile page's tab buttons: the icon above the label, filled
// while selected, tinted toward the primary colour while hovered or pressed.
ReleaseActionButton {
    id: button

    property string label: ""
    // The icon picture's address.
    property string icon: ""
    property bool selected: false

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    function blend(base, toward, amount) {
        return Qt.rgba(base.r + (toward.r - base.r) * amount, base.g + (toward.g - base.g) * amount,
                       base.b + (toward.b - base.b) * amount, base.a + (toward.a - base.a) * amount)
    }

    readonly property color baseColor: selected ? ZelkTheme.primaryContainer : ZelkTheme.surfaceContainerHighest
    readonly property color foreground: selected ? ZelkTheme.onPrimaryContainer : ZelkTheme.onSurfaceVariant
    readonly property color edge: selected ? ZelkTheme.primary : ZelkTheme.outlineVariant

    releaseActionId: objectName
    showFeedback: false
    feedbackColor: "transparent"
    borderRadius: 8
    cursorShape: Qt.PointingHandCursor
    // Room for the label at its full size beside the column's margins.
    implicitWidth: caption.implicitWidth + 12
    implicitHeight: column.implicitHeight + 24

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: button.armed ? button.blend(button.baseColor, ZelkTheme.primary, 0.18)
                            : button.hoveredNow ? button.blend(button.baseColor, ZelkTheme.primary, 0.10)
                                                : button.baseColor
        border.width: 1
        border.color: Qt.rgba(button.edge.r, button.edge.g, button.edge.b, 0.72)
        Behavior on color { ColorAnimation { duration: 180; easing.type: Easing.OutCubic } }

        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 12
            spacing: 7

            IconImage {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 27
                height: 27
                sourceSize: Qt.size(27, 27)
                source: button.icon
                color: button.foreground
            }
            Text {
                id: caption
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: button.tr(button.label)
                color: button.foreground
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 16
                font.weight: 800
                maximumLineCount: 1
            }
        }
    }
}
