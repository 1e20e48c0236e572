import QtQuick
import ZelkOnline

// The desktop panel of an online match: the opponent's reveals, the room chat or, in a
// training room, the training tools. The log lane and the training tools panel are given
// by the table through `logLane` and `trainingPanel`.
SceneFloatingPanel {
    id: root

    required property SceneDesktopChatRevealPanelModel panel
    property Component logLane: SceneSidePanelLanePlaceholder {}
    property Component trainingPanel: SceneSidePanelTrainingPlaceholder {}
    property var toggleTrainingToolsAction: null
    readonly property bool training: panel.mode === "training"

    objectName: "game-scene-chat-panel"

    Row {
        id: modes
        objectName: "game-scene-chat-reveal-mode-bar"
        width: parent.width
        spacing: 6
        readonly property int count: root.panel.trainingRoom ? 3 : 2
        readonly property real buttonWidth: (width - spacing * (count - 1)) / count

        SceneSidePanelModeButton {
            objectName: "game-scene-reveal-toggle"
            width: modes.buttonWidth
            label: "Reveal"
            selected: root.panel.mode === "reveal"
            showNotification: root.panel.revealUnread
            notificationKey: "game-scene-desktop-reveal-unread-indicator"
            pressAction: function() { root.panel.select("reveal") }
        }
        SceneSidePanelModeButton {
            objectName: "game-scene-chat-toggle"
            width: modes.buttonWidth
            label: "Chat"
            selected: root.panel.mode === "chat"
            showNotification: root.panel.chatUnread
            notificationKey: "game-scene-desktop-chat-unread-indicator"
            pressAction: function() { root.panel.select("chat") }
        }
        SceneSidePanelModeButton {
            objectName: "game-scene-training-toggle"
            visible: root.panel.trainingRoom
            width: modes.buttonWidth
            label: "Training"
            selected: root.training
            showNotification: root.panel.trainingUnread
            notificationKey: "game-scene-desktop-training-unread-indicator"
            pressAction: function() { root.panel.select("training") }
        }
    }

    // Both bodies stay built, so their scroll positions survive a switch.
    Item {
        anchors.fill: parent
        anchors.topMargin: modes.height + 6

        Loader {
            id: lane
            objectName: "game-scene-chat-panel-lane"
            anchors.fill: parent
            visible: !root.training
            sourceComponent: root.logLane
        }
        Binding { target: lane.item; property: "hostSelectsMode"; value: true; when: lane.item !== null }
        Binding { target: lane.item; property: "revealOnly"; value: root.panel.revealOnly; when: lane.item !== null }
        Binding { target: lane.item; property: "showsChat"; value: !root.panel.revealOnly; when: lane.item !== null }
        Binding { target: lane.item; property: "hasViewModel"; value: root.panel.hasViewModel; when: lane.item !== null }
        Connections {
            target: lane.item
            ignoreUnknownSignals: true
            function onHistoryFollowChanged(follows) { root.panel.reportRevealFollow(follows) }
            function onChatFollowChanged(follows) { root.panel.reportChatFollow(follows) }
        }

        Loader {
            id: tools
            objectName: "game-scene-chat-panel-training"
            anchors.fill: parent
            visible: root.training
            active: root.panel.trainingRoom
            sourceComponent: root.trainingPanel
        }
        Binding {
            target: tools.item; property: "trainingToolsActive"; value: root.panel.trainingToolsActive
            when: tools.item !== null
        }
        Binding {
            target: tools.item; property: "toggleTrainingToolsAction"; value: root.toggleTrainingToolsAction
            when: tools.item !== null
        }
    }
}
