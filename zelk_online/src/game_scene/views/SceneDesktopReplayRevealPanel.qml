import QtQuick
import ZelkOnline

// The desktop panel of a replay: the opponent's reveals or the replay controls, which it
// opens on. The log lane is given by the table through `logLane`.
SceneFloatingPanel {
    id: root

    required property SceneDesktopReplayRevealPanelModel panel
    property Component logLane: SceneSidePanelLanePlaceholder {}

    objectName: "game-scene-replay-reveal-panel"

    Row {
        id: modes
        objectName: "game-scene-replay-reveal-mode-bar"
        width: parent.width
        spacing: 6

        SceneSidePanelModeButton {
            objectName: "game-scene-replay-reveal-toggle"
            width: (modes.width - modes.spacing) / 2
            label: "Reveal"
            selected: root.panel.showReveal
            pressAction: function() { root.panel.selectReveal() }
        }
        SceneSidePanelModeButton {
            objectName: "game-scene-replay-toggle"
            width: (modes.width - modes.spacing) / 2
            label: "Replay"
            selected: !root.panel.showReveal
            pressAction: function() { root.panel.selectReplay() }
        }
    }

    Item {
        anchors.fill: parent
        anchors.topMargin: modes.height + 6

        Loader {
            id: lane
            objectName: "game-scene-replay-reveal-lane"
            anchors.fill: parent
            visible: root.panel.showReveal
            sourceComponent: root.logLane
        }
        Binding { target: lane.item; property: "hostSelectsMode"; value: true; when: lane.item !== null }
        Binding { target: lane.item; property: "revealOnly"; value: true; when: lane.item !== null }
        Binding { target: lane.item; property: "hasViewModel"; value: true; when: lane.item !== null }

        Flickable {
            anchors.fill: parent
            visible: !root.panel.showReveal
            contentWidth: width
            contentHeight: controls.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            SceneReplayControls {
                id: controls
                anchors.horizontalCenter: parent.horizontalCenter
                controls: root.panel.replayControls
            }
        }
    }
}
