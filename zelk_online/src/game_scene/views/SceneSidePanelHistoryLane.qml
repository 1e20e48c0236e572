import QtQuick
import ZelkOnline

// The game log lane in a side panel's lane slot: the panel sets the slot's inputs,
// which reach the log's model, and hears back whether the log follows its end.
Item {
    id: root

    property SceneHistoryPanelModel panel: null
    property bool hostSelectsMode: false
    property bool revealOnly: false
    property bool showsChat: false
    property bool hasViewModel: false
    signal historyFollowChanged(bool follows)
    signal chatFollowChanged(bool follows)

    Binding { target: root.panel; property: "hostSelectsMode"; value: root.hostSelectsMode; when: root.panel !== null }
    Binding { target: root.panel; property: "revealOnly"; value: root.revealOnly; when: root.panel !== null }
    Connections {
        target: root.panel
        function onHistoryFollowChanged() { root.historyFollowChanged(root.panel.historyFollow) }
    }

    SceneHistoryPanel {
        anchors.fill: parent
        panel: root.panel
    }
}
