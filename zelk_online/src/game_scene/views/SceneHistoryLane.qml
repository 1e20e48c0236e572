import QtQuick
import QtQuick.Controls
import ZelkOnline

// The history as one list of turn separators and entry pills; every row
// stays built (a very long cache) so the whole history is laid out at once.
ListView {
    id: list

    property SceneHistoryPanelModel panel: null
    property color textColour: "white"
    readonly property real maxExtent: Math.max(0, contentHeight + topMargin + bottomMargin - height)

    objectName: "game-scene-history-compact-list"
    model: panel ? panel.rows : null
    spacing: 6
    rightMargin: 12
    cacheBuffer: 100000
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    footer: Item { width: 1; height: 6 }

    onContentYChanged: if (panel) panel.reportHistoryScroll(contentY - originY + topMargin, maxExtent)
    Component.onCompleted: if (panel) panel.setHistoryListAttached(true)
    Component.onDestruction: if (panel) panel.setHistoryListAttached(false)

    Connections {
        target: list.panel
        function onScrollHistoryToEnd() { list.positionViewAtEnd() }
    }

    ScrollBar.vertical: ScrollBar {
        objectName: "game-scene-history-scrollbar"
        policy: ScrollBar.AlwaysOn
        width: 6
        padding: 0
        contentItem: Rectangle {
            implicitWidth: 6
            radius: 3
            color: Qt.rgba(list.textColour.r, list.textColour.g, list.textColour.b, 0.45)
        }
        background: Item {}
    }

    delegate: Item {
        id: entryRow
        required property var model
        required property int index
        width: list.width - list.rightMargin
        height: content.item ? content.item.height : 0

        Loader {
            id: content
            width: entryRow.width
            sourceComponent: entryRow.model.kind === "separator" ? separator : pill
        }

        Component {
            id: separator
            SceneHistoryTurnSeparator {
                width: entryRow.width
                turn: entryRow.model.turn
                colour: list.textColour
            }
        }

        Component {
            id: pill
            SceneHistoryPill {
                width: entryRow.width
                panel: list.panel
                row: entryRow.model
            }
        }
    }
}
