import QtQuick
import QtQuick.Controls
import ZelkOnline

// The replay controls: turn and action steps, play and pause, the timeline, the speed
// and "Play from here". Every value comes from the presenter, which follows the replay.
Column {
    id: root

    required property SceneReplayControlsModel controls
    readonly property string icons: "qrc:/ZelkOnline/resources/assets/ui/scene/"

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "game-scene-replay-controls"
    padding: 12
    spacing: 0

    // Inline components see nothing of this file's scope: everything comes in by property.
    component StepButton: ZelkButton {
        property string iconName: ""
        property bool stepEnabled: true
        property var step: null
        width: 48
        implicitHeight: 40
        kind: ZelkButton.Kind.Icon
        iconSource: iconName !== "" ? "qrc:/ZelkOnline/resources/assets/ui/scene/" + iconName + ".svg" : ""
        color: ZelkTheme.onSurface
        pressedAction: stepEnabled ? step : null
    }

    Row {
        id: steps
        objectName: "game-scene-replay-steps"

        StepButton {
            objectName: "replay-previous-turn"
            iconName: "chevron-double-left"
            stepEnabled: root.controls.previousTurnEnabled
            step: function() { root.controls.previousTurn() }
        }
        StepButton {
            objectName: "replay-previous-action"
            iconName: "undo"
            stepEnabled: root.controls.previousActionEnabled
            step: function() { root.controls.previousAction() }
        }
        StepButton {
            objectName: "replay-play-pause"
            iconName: root.controls.playing ? "pause" : "play"
            color: ZelkTheme.onPrimary
            style: playPauseStyle
            step: function() { root.controls.togglePlayback() }
        }
        StepButton {
            objectName: "replay-next-action"
            iconName: "redo"
            stepEnabled: root.controls.nextActionEnabled
            step: function() { root.controls.nextAction() }
        }
        StepButton {
            objectName: "replay-next-turn"
            iconName: "chevron-double-right"
            stepEnabled: root.controls.nextTurnEnabled
            step: function() { root.controls.nextTurn() }
        }
    }

    component SpeedItem: MenuItem {
        property var entry: ({ label: "", value: 1, current: false })
        property SceneReplayControlsModel target: null
        objectName: "replay-speed-" + entry.label
        text: entry.label
        checkable: true
        checked: entry.current
        onTriggered: target.chooseSpeed(entry.value)
    }

    ZelkButtonStyle {
        id: playPauseStyle
        backgroundColor: ZelkTheme.primary
        iconColor: ZelkTheme.onPrimary
    }

    Slider {
        id: timeline
        objectName: "replay-timeline"
        width: steps.width
        from: 0
        to: root.controls.lastIndex
        stepSize: 1
        snapMode: Slider.SnapAlways
        enabled: root.controls.timelineEnabled
        live: true
        onMoved: root.controls.seekTo(value)

        Binding on value {
            value: root.controls.frameIndex
            when: !timeline.pressed
        }
    }

    Item {
        width: steps.width
        height: speed.height

        Label {
            objectName: "game-scene-replay-position"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: root.controls.positionText
            textFormat: Text.PlainText
            color: SceneViewStyle.revision >= 0 ? SceneViewStyle.panelForeground() : ZelkTheme.onSurface
            font.pixelSize: 13
        }

        ZelkButton {
            id: speed
            objectName: "replay-speed"
            anchors.right: parent.right
            kind: ZelkButton.Kind.Text
            text: root.controls.speedLabel
            pressedAction: function() { speedMenu.open() }

            HoverHandler { id: speedHover }
            ToolTip.visible: speedHover.hovered
            ToolTip.text: root.tr("Playback speed")

            Menu {
                id: speedMenu
                objectName: "replay-speed-menu"
                y: speed.height

                SpeedItem { entry: root.controls.speedEntries[0]; target: root.controls }
                SpeedItem { entry: root.controls.speedEntries[1]; target: root.controls }
                SpeedItem { entry: root.controls.speedEntries[2]; target: root.controls }
            }
        }
    }

    Item {
        visible: root.controls.playFromHereVisible
        width: steps.width
        height: visible ? 8 + playFromHere.height : 0

        ZelkButton {
            id: playFromHere
            objectName: "replay-play-from-here"
            y: 8
            width: parent.width
            kind: ZelkButton.Kind.Filled
            text: root.tr("Play from here")
            iconSource: root.controls.branchLoading ? "" : root.icons + "branch.svg"
            pressedAction: root.controls.branchLoading ? null : function() { root.controls.playFromHere() }

            BusyIndicator {
                objectName: "replay-play-from-here-progress"
                visible: root.controls.branchLoading
                running: visible
                width: 16
                height: 16
                padding: 0
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
