import QtQuick
import QtQuick.Controls
import ZelkOnline

// The match screen's page: it binds to the screen state and passes the page's inputs on.
// The table is the room table before the first snapshot and the match table after it.
Item {
    id: root

    required property QtObject screen

    objectName: "game-scene-screen-page"
    property var confirmation: null

    Binding {
        target: root.screen
        property: "routeAboveFirst"
        value: root.StackView.index > 0
    }

    StackView.onRemoved: root.screen.routeRemoved()

    Connections {
        target: root.screen
        function onPopToFirstRequested() {
            if (root.StackView.view) root.StackView.view.pop(null)
        }
        function onLeaveRouteRequested() {
            if (root.StackView.view && root.StackView.index > 0) root.StackView.view.pop()
        }
        function onConfirmationRequested(id, title, text, confirmLabel, confirmKey) {
            root.confirmation = { id: id, title: title, text: text, confirmLabel: confirmLabel, confirmKey: confirmKey }
            const result = ZelkOverlayDialogs.open(root, confirmDialog)
            result.finished.connect(function(value) { root.screen.answerConfirmation(id, value === true) })
        }
    }

    Rectangle {
        anchors.fill: parent
        color: ZelkTheme.background
    }

    // The back button of a mouse is the page's back gesture.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: root.screen.requestBack()
    }

    // Card pictures of the match are decoded at fixed limits, not bucketed by size.
    CardVisualDecodeScope {
        id: body
        objectName: "game-scene-decode-scope"
        anchors.fill: parent
        bucketDecodeWidths: false
        maxSmallDecodeWidth: root.screen.decodeLimit
        maxLargeDecodeWidth: root.screen.largeDecodeLimit

        Loader {
            objectName: "game-scene-single-page"
            anchors.fill: parent
            active: root.screen.pageForm === "page"
            sourceComponent: table
        }

        // One seat per player; only the controlled player's seat is shown.
        Item {
            objectName: root.screen.stackKey
            anchors.fill: parent
            visible: root.screen.pageForm === "localTwoSeatHost"

            Repeater {
                model: root.screen.pageForm === "localTwoSeatHost" ? root.screen.seatKeys : []

                Loader {
                    required property string modelData
                    required property int index
                    objectName: modelData
                    anchors.fill: parent
                    // The hidden seat stays built, like its screen state.
                    visible: index === root.screen.visibleSeat
                    sourceComponent: table
                }
            }
        }

        ZelkButton {
            objectName: "replay-branch-return"
            visible: root.screen.showBranchControls
            kind: ZelkButton.Kind.FilledTonal
            text: "Return to replay"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            pressedAction: function() { root.screen.returnToReplay() }
        }

        Column {
            anchors.top: parent.top
            anchors.topMargin: 16
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8

            GameSceneScreenBanner {
                objectName: "game-scene-loading-position"
                visible: root.screen.showLoadingPosition
                text: "Loading position"
            }
            GameSceneScreenBanner {
                objectName: "game-scene-preparing-replay"
                visible: root.screen.showPreparingReplay
                text: "Preparing replay"
            }
            ZelkButton {
                objectName: "game-scene-retry-replay"
                visible: root.screen.showRetryReplay
                kind: ZelkButton.Kind.FilledTonal
                text: "Retry replay"
                pressedAction: function() { root.screen.retryReplay() }
            }
        }

        ZelkButton {
            objectName: "game-scene-menu-button"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 12
            kind: ZelkButton.Kind.Outlined
            text: "Menu"
            pressedAction: function() { root.screen.setMenuOpen(!root.screen.menuOpen) }
        }

        // Stands in for the side menu: the return home, conceding and the return to a replay.
        Rectangle {
            objectName: "game-scene-side-menu"
            visible: root.screen.menuOpen
            width: 240
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            color: ZelkTheme.surfaceContainerHigh

            Column {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 10

                ZelkButton {
                    objectName: "game-scene-menu-close"
                    kind: ZelkButton.Kind.Text
                    text: "Close"
                    pressedAction: function() { root.screen.setMenuOpen(false) }
                }
                ZelkButton {
                    objectName: "game-scene-menu-home"
                    kind: ZelkButton.Kind.Outlined
                    text: "Home"
                    pressedAction: function() { root.screen.backToHome() }
                }
                ZelkButton {
                    objectName: "game-scene-menu-concede"
                    kind: ZelkButton.Kind.Danger
                    visible: root.screen.canConcede
                    text: "Concede"
                    pressedAction: function() { root.screen.concede() }
                }
                ZelkButton {
                    objectName: "game-scene-menu-return-to-replay"
                    kind: ZelkButton.Kind.Outlined
                    visible: root.screen.returnToReplayAvailable
                    text: "Return to replay"
                    pressedAction: function() { root.screen.returnToReplay() }
                }
            }
        }
    }

    Component {
        id: table

        Item {
            Label {
                objectName: "game-scene-loading"
                visible: root.screen.tableKind === "loading"
                anchors.centerIn: parent
                text: root.screen.loadingText
                textFormat: Text.PlainText
                color: ZelkTheme.onSurfaceVariant
                font.pixelSize: 18
            }

            Loader {
                objectName: "game-scene-room-table-host"
                anchors.fill: parent
                active: root.screen.tableKind === "roomTable"
                sourceComponent: SceneRoomTable {
                    presenter: root.screen.roomTablePresenter
                    page: root.screen
                }
            }

            Loader {
                objectName: "game-scene-table-host"
                anchors.fill: parent
                active: root.screen.tableKind === "table"
                sourceComponent: SceneTable {
                    presenter: root.screen.tablePresenter
                    page: root.screen
                }
            }
        }
    }

    Component {
        id: confirmDialog

        ZelkOverlayPanel {
            required property var dialogHost
            readonly property var request: root.confirmation

            objectName: "game-scene-confirmation"
            title: request.title
            content: Label {
                width: 400
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: request.text
                color: ZelkTheme.onSurfaceVariant
                font.pixelSize: 15
            }
            actions: [
                ZelkButton {
                    objectName: "game-scene-confirmation-cancel"
                    kind: ZelkButton.Kind.Text
                    text: "Cancel"
                    pressedAction: function() { dialogHost.close(false) }
                },
                ZelkButton {
                    objectName: request.confirmKey.length > 0 ? request.confirmKey : "game-scene-confirmation-confirm"
                    kind: ZelkButton.Kind.Filled
                    text: request.confirmLabel
                    pressedAction: function() { dialogHost.close(true) }
                }
            ]
        }
    }
}
