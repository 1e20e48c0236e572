import QtQuick
import ZelkOnline

// The desktop panel of a local match: the opponent's reveals, which it opens on, or the
// local utility panel. The log lane is given by the table through `logLane`.
SceneFloatingPanel {
    id: root

    required property SceneDesktopRevealHistoryPanelModel panel
    property Component logLane: SceneSidePanelLanePlaceholder {}

    objectName: "game-scene-reveal-history-panel"

    Row {
        id: modes
        objectName: "game-scene-local-reveal-utility-mode-bar"
        visible: root.panel.hasModeBar
        width: parent.width
        height: visible ? 30 : 0
        spacing: 6

        SceneSidePanelModeButton {
            objectName: "game-scene-reveal-toggle"
            width: (modes.width - modes.spacing) / 2
            label: "Reveal"
            selected: !root.panel.showUtility
            pressAction: function() { root.panel.selectReveal() }
        }
        SceneSidePanelModeButton {
            objectName: root.panel.utilityKey
            width: (modes.width - modes.spacing) / 2
            label: root.panel.utilityLabel
            selected: root.panel.showUtility
            pressAction: function() { root.panel.selectUtility() }
        }
    }

    Item {
        anchors.fill: parent
        anchors.topMargin: modes.visible ? modes.height + 6 : 0

        Loader {
            id: lane
            objectName: "game-scene-reveal-history-lane"
            anchors.fill: parent
            visible: !root.panel.showUtility
            sourceComponent: root.logLane
        }
        Binding { target: lane.item; property: "hostSelectsMode"; value: true; when: lane.item !== null }
        Binding { target: lane.item; property: "revealOnly"; value: true; when: lane.item !== null }
        Binding { target: lane.item; property: "hasViewModel"; value: true; when: lane.item !== null }

        SceneLocalSelfUtilityPanel {
            anchors.fill: parent
            visible: root.panel.showUtility
            panel: root.panel.utilityPanel
        }
    }
}
