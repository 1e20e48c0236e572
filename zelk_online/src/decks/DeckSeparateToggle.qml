import QtQuick
import ZelkOnline

// The "Separate" switch of the pool's sort controls. It shows the value the
// page gives it; a click asks for the opposite.
SameElementClickRegion {
    id: toggle
    // The page's text scale (the page height's, times the factor of the scaled text above).
    readonly property real textScale: PageHeightScale.of(toggle).textScale

    property bool value: false
    property real pageScale: 1
    property bool hovered: false
    signal changeRequested(bool value)

    readonly property real c: pageScale * 0.95
    readonly property real mix: primaryPressed ? 0.18 : (hovered ? 0.10 : 0)
    readonly property int motion: DeckBuilderLayout.animationMs

    width: content.implicitWidth + 24 * c
    height: content.implicitHeight + 16 * c
    onTap: toggle.changeRequested(!toggle.value)

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: toggle.hovered = hovered
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        border.width: 1
        border.color: toggle.value ? ZelkTheme.primary : ZelkTheme.outlineVariant
        color: Qt.tint(toggle.value ? ZelkTheme.primaryContainer : ZelkTheme.surfaceContainerHigh,
                       Qt.rgba(ZelkTheme.primary.r, ZelkTheme.primary.g, ZelkTheme.primary.b, toggle.mix))
        Behavior on color { ColorAnimation { duration: toggle.motion; easing.type: Easing.OutCubic } }
    }

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 8 * toggle.c

        Rectangle {
            objectName: "deck-separate-track"
            anchors.verticalCenter: parent.verticalCenter
            width: 34 * toggle.c
            height: 18 * toggle.c
            radius: height / 2
            color: toggle.value ? ZelkTheme.primary : ZelkTheme.outlineVariant
            Behavior on color { ColorAnimation { duration: toggle.motion; easing.type: Easing.OutCubic } }

            Rectangle {
                objectName: "deck-separate-thumb"
                width: 14 * toggle.c
                height: width
                radius: width / 2
                anchors.verticalCenter: parent.verticalCenter
                x: toggle.value ? parent.width - width - 2 * toggle.c : 2 * toggle.c
                color: toggle.value ? ZelkTheme.onPrimary : ZelkTheme.surface
                Behavior on x { NumberAnimation { duration: toggle.motion; easing.type: Easing.OutCubic } }
            }
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            label: "Separate"
            font.pixelSize: 14 * toggle.textScale
            font.weight: 800
            color: toggle.value ? ZelkTheme.onPrimaryContainer : ZelkTheme.onSurface
        }
    }
}
