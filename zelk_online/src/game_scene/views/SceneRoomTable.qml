import QtQuick
import QtQuick.Controls
import ZelkOnline

// The room before its first snapshot: both playmats with each seated player's leader and
// piles, the side panel, the room's dock and, once the room is closed, the notice over it
// all. The side panel, the dock and the notice come from the match screen's slots; without
// a panel or a dock the place stays empty, and without a notice a plain one is shown.
Item {
    id: room

    required property SceneRoomTablePresenter presenter

    property Component desktopSidePanel: null
    property Component roomActionDock: null
    property Component roomClosedOverlay: null

    objectName: "game-scene-room-table"

    Binding { target: room.presenter; property: "availableWidth"; value: room.width }
    Binding { target: room.presenter; property: "availableHeight"; value: room.height }

    Rectangle {
        anchors.fill: parent
        color: ZelkTheme.background
    }

    SceneCardInteractionScope {
        id: scope
        viewportWidth: room.width
        viewportHeight: room.height
    }

    Item {
        objectName: "game-scene-board-opponent-frame"
        x: room.presenter.opponentBoardRect.x
        y: room.presenter.opponentBoardRect.y
        width: room.presenter.opponentBoardRect.width
        height: room.presenter.opponentBoardRect.height

        SceneRoomTableBoard {
            anchors.fill: parent
            isOpponent: true
            playmatId: room.presenter.opponentPlaymatId
            tiles: room.presenter.opponentTiles
            boardScale: room.presenter.boardScale
            scope: scope
        }
    }

    Item {
        objectName: "game-scene-board-self-frame"
        x: room.presenter.selfBoardRect.x
        y: room.presenter.selfBoardRect.y
        width: room.presenter.selfBoardRect.width
        height: room.presenter.selfBoardRect.height

        SceneRoomTableBoard {
            anchors.fill: parent
            isOpponent: false
            playmatId: room.presenter.selfPlaymatId
            tiles: room.presenter.selfTiles
            boardScale: room.presenter.boardScale
            scope: scope
        }
    }

    Loader {
        objectName: "game-scene-room-side-panel"
        readonly property string source: room.presenter.sidePanel
        active: room.presenter.sidePanel.length > 0 && room.desktopSidePanel !== null
        x: room.presenter.panelRect.x
        y: room.presenter.panelRect.y
        width: room.presenter.panelRect.width
        height: room.presenter.panelRect.height
        sourceComponent: room.desktopSidePanel
    }

    Loader {
        anchors.fill: parent
        active: room.presenter.closed
        z: 5
        enabled: false
        sourceComponent: room.roomClosedOverlay || defaultClosedOverlay
    }

    Item {
        objectName: "game-scene-action-dock"
        x: room.presenter.dockRect.x
        y: room.presenter.dockRect.y
        width: room.presenter.dockRect.width
        height: room.presenter.dockRect.height
        z: 6

        Loader {
            readonly property real inset: room.presenter.dockInset
            anchors.fill: parent
            sourceComponent: room.roomActionDock
        }
    }

    Component {
        id: defaultClosedOverlay

        Rectangle {
            objectName: "game-scene-room-closed"
            color: "#80000000"

            Label {
                anchors.centerIn: parent
                text: room.presenter.closedText
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 28
                font.weight: Font.DemiBold
            }
        }
    }
}
