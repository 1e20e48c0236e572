import QtQuick
import QtQuick.Controls
import ZelkOnline

// The full game history, sliding in from the left edge. The log lane is given through
// `logLane`; without a view model the drawer says so.
Rectangle {
    id: root

    property bool hasViewModel: false
    property Component logLane: SceneSidePanelLanePlaceholder {}

    objectName: "game-scene-history-drawer"
    color: ZelkTheme.surface

    Column {
        id: header
        x: 16
        y: 16
        width: root.width - 32
        spacing: 12

        AppText {
            objectName: "game-scene-history-title"
            label: "History"
            color: ZelkTheme.onSurface
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 22
            font.weight: 700
        }
        Rectangle {
            width: parent.width
            height: 1
            color: ZelkTheme.outlineVariant
        }
    }

    Item {
        x: 16
        y: header.y + header.height + 12
        width: root.width - 32
        height: root.height - y - 16

        Loader {
            id: lane
            objectName: "game-scene-history-drawer-lane"
            anchors.fill: parent
            active: root.hasViewModel
            sourceComponent: root.logLane
        }
        Binding { target: lane.item; property: "hostSelectsMode"; value: false; when: lane.item !== null }
        Binding { target: lane.item; property: "revealOnly"; value: false; when: lane.item !== null }
        Binding { target: lane.item; property: "hasViewModel"; value: true; when: lane.item !== null }

        AppText {
            objectName: "game-scene-history-empty"
            visible: !root.hasViewModel
            label: "No events yet."
            color: ZelkTheme.onSurfaceVariant
            font.pixelSize: 14
        }
    }
}
