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

    ZelkSoftShadow {
        id: shadow
        anchors.fill: parent
        anchors.margins: -reach
        radius: 8
        blur: 10
        offsetY: 4
        color: Qt.rgba(0, 0, 0, 0.18)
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
