import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import ZelkOnline

// The friends page's action button in its filled or outlined look: icon and
// label in one row, the label scaled down (never cut) when the button is
// narrow, and the page's own hover and press tints.
ReleaseActionButton {
    id: button

    property bool filled: true
    property string text: ""
    property url iconSource: ""
    // The key of the label; by default the button's own followed by "-label".
    property string labelKey: ""
    readonly property bool hovered: hoveredNow && innerEnabled
    readonly property bool pressed: armed && innerEnabled
    // The tint over the surface, by state; transparent at rest.
    readonly property color tint: !innerEnabled ? "transparent"
        : filled ? faded(ZelkTheme.onPrimary, pressed ? 0.28 : hovered ? 0.20 : 0)
                 : faded(ZelkTheme.primary, pressed ? 0.18 : hovered ? 0.12 : 0)

    function faded(base, opacity) { return Qt.rgba(base.r, base.g, base.b, opacity) }

    implicitWidth: Math.max(64, row.implicitWidth + 24)
    implicitHeight: FriendsPageValues.controlHeight
    showFeedback: false
    cursorShape: innerEnabled ? Qt.PointingHandCursor : Qt.ArrowCursor

    // A filled button rises a little under the pointer.
    Rectangle {
        objectName: "social-action-elevation"
        visible: button.filled && button.hovered
        x: 0
        y: 1.5
        width: parent.width
        height: parent.height + 1.5
        radius: height / 2
        color: "#40000000"
    }

    Rectangle {
        id: surface
        objectName: "social-action-surface"
        anchors.fill: parent
        radius: height / 2
        color: button.filled ? (button.innerEnabled ? ZelkTheme.primary : button.faded(ZelkTheme.onSurface, 0.12))
                             : "transparent"
        border.width: button.filled ? 0 : (button.hovered || button.pressed ? 2 : 1.4)
        border.color: button.innerEnabled ? ZelkTheme.primary : button.faded(ZelkTheme.onSurface, 0.12)

        Rectangle {
            objectName: "social-action-tint"
            anchors.fill: parent
            radius: parent.radius
            color: button.tint
        }
    }

    Item {
        id: row
        readonly property real gap: 6
        readonly property real iconWidth: icon.visible ? icon.width + gap : 0
        readonly property real labelWidth: Math.max(0, Math.min(label.implicitWidth, button.width - 24 - iconWidth))
        readonly property color foreground: !button.innerEnabled ? button.faded(ZelkTheme.onSurface, 0.38)
            : button.filled ? ZelkTheme.onPrimary : ZelkTheme.primary
        anchors.centerIn: parent
        width: iconWidth + labelWidth
        height: button.height
        implicitWidth: (icon.visible ? icon.width + gap : 0) + label.implicitWidth

        IconImage {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            visible: button.iconSource.toString().length > 0
            width: 21.504
            height: 21.504
            sourceSize: Qt.size(22, 22)
            source: button.iconSource
            color: row.foreground
        }

        Label {
            id: label
            objectName: button.labelKey.length > 0 ? button.labelKey : button.objectName + "-label"
            x: row.iconWidth
            width: row.labelWidth
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 7
            textFormat: Text.PlainText
            text: button.text
            color: row.foreground
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 13
            font.weight: 800
        }
    }
}
