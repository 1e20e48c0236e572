import QtQuick
import ZelkOnline

// The frame of every desktop side panel: a translucent rounded box with a thin outline
// and a soft shadow; its content is inset by 8 px and takes the panel's text colour.
Item {
    id: root

    readonly property color panelColor: SceneViewStyle.revision >= 0 ? SceneViewStyle.translucentPanel() : ZelkTheme.surface
    readonly property color foreground: SceneViewStyle.revision >= 0 ? SceneViewStyle.foregroundFor(panelColor) : ZelkTheme.onSurface
    default property alias content: inner.data

    objectName: "game-scene-floating-panel"

    // The shadow: black at 0.18 in all, 4 px down, spread over a 10 px blur.
    Repeater {
        model: 5

        Rectangle {
            required property int index
            readonly property real spread: (index + 1) * 2
            x: -spread / 2
            y: 4 - spread / 2
            width: root.width + spread
            height: root.height + spread
            radius: 8 + spread / 2
            color: Qt.rgba(0, 0, 0, 0.18 / 5)
        }
    }

    Rectangle {
        objectName: "game-scene-floating-panel-box"
        anchors.fill: parent
        radius: 8
        color: root.panelColor
        border.width: 1
        border.color: Qt.rgba(ZelkTheme.outlineVariant.r, ZelkTheme.outlineVariant.g, ZelkTheme.outlineVariant.b, 0.76)
    }

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: 8
    }
}
