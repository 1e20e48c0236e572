import QtQuick
import QtQuick.Controls.impl
import ZelkOnline

// One button of the Edit / Stats rail: an icon over its label, tinted when
// selected, acting on a release over itself.
SameElementClickRegion {
    id: button
    // The page's text scale (the page height's, times the factor of the scaled text above).
    readonly property real textScale: PageHeightScale.of(button).textScale

    property string label: ""
    // The name of one of the deck builder's icons.
    property string icon: ""
    property bool selected: false
    property real pageScale: 1
    property bool hovered: false
    signal pressedAction()

    readonly property real c: pageScale * 0.95
    readonly property color base: selected ? ZelkTheme.primaryContainer : ZelkTheme.surfaceContainerHigh
    readonly property real mix: primaryPressed ? 0.18 : (hovered ? 0.10 : 0)

    height: column.implicitHeight + 16 * c
    onTap: button.pressedAction()

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: button.hovered = hovered
    }

    Rectangle {
        anchors.fill: parent
        radius: 8 * button.c
        border.width: 1
        border.color: button.selected ? ZelkTheme.primary : ZelkTheme.outlineVariant
        color: Qt.tint(button.base, Qt.rgba(ZelkTheme.primary.r, ZelkTheme.primary.g, ZelkTheme.primary.b, button.mix))
        Behavior on color { ColorAnimation { duration: DeckBuilderLayout.animationMs; easing.type: Easing.OutCubic } }
    }

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width
        spacing: 4 * button.c
        IconImage {
            objectName: "deck-builder-mode-icon"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 20 * button.c
            height: width
            sourceSize: Qt.size(width, height)
            source: "qrc:/ZelkOnline/resources/assets/ui/decks/" + button.icon + ".svg"
            color: button.selected ? ZelkTheme.onPrimaryContainer : ZelkTheme.onSurface
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            label: button.label
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 12 * button.textScale
            font.weight: 800
            color: button.selected ? ZelkTheme.onPrimaryContainer : ZelkTheme.onSurface
        }
    }
}
