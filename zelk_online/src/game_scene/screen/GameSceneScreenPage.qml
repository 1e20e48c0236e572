import QtQuick
import QtQuick.Controls
import ZelkOnline

// The match screen's page: it binds to the screen state and passes the page's inputs on.
// The table is the room table before the first snapshot and the match table after it.
// A swipe over the whole page closes or retargets an open mobile panel.
ScenePanelGestureLayer {
    id: root

    required property QtObject screen
    // The page on the navigation stack: this page, or the host page that shows it.
    property Item routeItem: root

    objectName: "game-scene-screen-page"
    retargeter: true
    gestures: root.screen.panelGestures
    property var confirmation: null

    Binding {
        target: root.screen
        property: "routeAboveFirst"
        value: root.routeItem.StackView.index > 0
    }

    StackView.onRemoved: root.screen.routeRemoved()

    Connections {
        target: root.screen
        function onPopToFirstRequested() {
            const view = root.routeItem.StackView.view
            if (view) view.pop(null)
        }
        function onLeaveRouteRequested() {
            const view = root.routeItem.StackView.view
            if (view && root.routeItem.StackView.index > 0) view.pop(view.get(root.routeItem.StackView.index - 1))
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

        // One seat per player; only the controlled player's seat is shown. Both seats' screens
        // live on in the page, and the one table draws the shown seat's: a second table over
        // the same presenter would only repeat it unseen, with a motion layer of its own
        // masking and grabbing from the same table.
        Item {
            objectName: root.screen.stackKey
            anchors.fill: parent
            visible: root.screen.pageForm === "localTwoSeatHost"

            Repeater {
                model: root.screen.pageForm === "localTwoSeatHost" ? root.screen.seatKeys : []

                Item {
                    required property string modelData
                    required property int index
                    objectName: modelData
                    anchors.fill: parent
                    visible: index === root.screen.visibleSeat
                }
            }

            Loader {
                anchors.fill: parent
                active: root.screen.pageForm === "localTwoSeatHost"
                sourceComponent: table
            }
        }

        SceneReplayBranchControls {
            visible: root.screen.showBranchControls
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            returnToReplayAction: function() { root.screen.returnToReplay() }
        }

        Column {
            anchors.top: parent.top
            anchors.topMargin: 16
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8

            SceneReplayLoadBanner {
                objectName: "game-scene-loading-position"
                visible: root.screen.showLoadingPosition
                message: "Loading position"
            }
            SceneReplayLoadBanner {
                objectName: "game-scene-preparing-replay"
                visible: root.screen.showPreparingReplay
                message: "Preparing replay"
            }
            SceneReplayLoadBanner {
                objectName: "game-scene-retry-replay-banner"
                visible: root.screen.showRetryReplay
                retryAction: function() { root.screen.retryReplay() }
            }
        }

        // The whole history slides in from the left, as a swipe to the right opens it on a touch screen.
        ZelkButton {
            objectName: "game-scene-history-button"
            visible: root.screen.hasViewModel
            anchors.top: parent.top
            anchors.topMargin: 12
            anchors.right: homeButton.left
            anchors.rightMargin: 8
            kind: ZelkButton.Kind.Outlined
            text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr("History") : "History"
            pressedAction: function() { root.screen.setHistoryOpen(!root.screen.historyOpen) }
        }

        // The table keeps the top-right corner for its spectator count: the buttons stand to its
        // left, by the width of an unseen copy (a hidden one would not lay out its numbers).
        SceneSpectatorCount {
            id: spectatorCountRoom
            objectName: "game-scene-spectator-count-room"
            opacity: 0
            enabled: false
            ownSpectatorCount: root.screen.tablePresenter.ownSpectatorCount
            otherSpectatorCount: root.screen.tablePresenter.otherSpectatorCount
        }
        readonly property bool spectatorCountShown: root.screen.hasViewModel
            && root.screen.tablePresenter.ownSpectatorCount + root.screen.tablePresenter.otherSpectatorCount > 0

        ZelkButton {
            id: menuButton
            objectName: "game-scene-menu-button"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 12
            anchors.rightMargin: body.spectatorCountShown
                                 ? root.screen.tablePresenter.gap + spectatorCountRoom.implicitWidth + 8 : 12
            kind: ZelkButton.Kind.Outlined
            text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr("Menu") : "Menu"
            pressedAction: function() { root.screen.setMenuOpen(!root.screen.menuOpen) }
        }

        // The way home the menu itself does not offer a player.
        ZelkButton {
            id: homeButton
            objectName: "game-scene-menu-home"
            anchors.top: parent.top
            anchors.topMargin: 12
            anchors.right: menuButton.left
            anchors.rightMargin: 8
            kind: ZelkButton.Kind.Outlined
            text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr("Home") : "Home"
            pressedAction: function() { root.screen.backToHome() }
        }

        // A press beside an open drawer closes it; a click on a way home under it goes home too.
        MouseArea {
            id: scrim
            objectName: "game-scene-drawer-scrim"
            property point pressedAt
            anchors.fill: parent
            visible: root.screen.menuOpen || root.screen.historyOpen
            onPressed: mouse => pressedAt = mapToItem(null, mouse.x, mouse.y)
            onClicked: mouse => root.screen.closeDrawers(SceneDrawerScrim.clickLandsOn(
                body, pressedAt, mapToItem(null, mouse.x, mouse.y),
                ["game-scene-menu-home", "game-scene-back-to-menu", "game-scene-game-over-back-to-menu"]))
        }

        SceneHistoryDrawer {
            visible: root.screen.historyOpen
            width: 360
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            hasViewModel: root.screen.hasViewModel
            logLane: Component { SceneSidePanelHistoryLane { panel: root.screen.historyDrawerPanel } }
        }

        SceneSideMenu {
            visible: root.screen.menuOpen
            width: 320
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            menu: root.screen.sideMenu
        }
    }

    Component {
        id: historyLane
        SceneSidePanelHistoryLane { panel: root.screen.historyPanel }
    }

    // The desktop side panel the table places in its rail.
    Component {
        id: sidePanel
        Loader {
            objectName: "game-scene-desktop-side-panel"
            active: root.screen.sidePanelKind !== "none"
            sourceComponent: root.screen.sidePanelKind === "replay" ? replayPanel
                             : root.screen.sidePanelKind === "local" ? localPanel : chatPanel
        }
    }

    // The room table's slots.
    Component {
        id: roomDock
        SceneRoomActionDock {
            roomModel: root.screen.roomActionDock
            gap: root.screen.roomTablePresenter.dockInset
        }
    }
    Component {
        id: roomClosed
        SceneRoomClosedOverlay {}
    }

    Component {
        id: chatPanel
        SceneDesktopChatRevealPanel {
            panel: root.screen.chatRevealPanel
            logLane: historyLane
            trainingPanel: trainingUtilityPanel
        }
    }
    Component {
        id: trainingUtilityPanel
        TrainingUtilityPanel { panel: root.screen.trainingUtilityPanel }
    }
    Component {
        id: replayPanel
        SceneDesktopReplayRevealPanel { panel: root.screen.replayRevealPanel; logLane: historyLane }
    }
    Component {
        id: localPanel
        SceneDesktopRevealHistoryPanel { panel: root.screen.revealHistoryPanel; logLane: historyLane }
    }

    Component {
        id: table

        // A swipe over the table opens a mobile panel.
        ScenePanelGestureLayer {
            objectName: "game-scene-panel-swipe-layer"
            gestures: root.screen.panelGestures

            SceneLoadingView {
                anchors.fill: parent
                visible: root.screen.tableKind === "loading"
            }

            Loader {
                objectName: "game-scene-room-table-host"
                anchors.fill: parent
                active: root.screen.tableKind === "roomTable"
                sourceComponent: SceneRoomTable {
                    presenter: root.screen.roomTablePresenter
                    desktopSidePanel: sidePanel
                    roomActionDock: roomDock
                    roomClosedOverlay: roomClosed
                }
            }

            Loader {
                objectName: "game-scene-table-host"
                anchors.fill: parent
                active: root.screen.tableKind === "table"
                // The match table is never drawn in the ultra safe mode.
                sourceComponent: SceneSafetyScope {
                    objectName: "game-scene-safety-scope"
                    ultraSafeMode: false

                    SceneTable {
                        anchors.fill: parent
                        presenter: root.screen.tablePresenter
                        page: root.screen
                        desktopSidePanel: sidePanel
                        matchClock: matchClockSlot
                    }
                }
            }

            Loader {
                objectName: "game-scene-training-tools-layer"
                anchors.fill: parent
                active: root.screen.tableKind === "table" && root.screen.trainingOverlay.toolsVisible
                sourceComponent: TrainingToolsOverlay { model: root.screen.trainingOverlay }
            }
            TrainingRewindBanner {
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                panel: root.screen.trainingUtilityPanel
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
                    text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr("Cancel") : "Cancel"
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

    // ==== the periphery: the ranked clock strip, the bottom notice and the dialogs the
    // screen asks for
    // The counting clock strip, centred in the table's clock slot.
    Component {
        id: matchClockSlot
        Item {
            SceneMatchClockBox {
                clock: root.screen.matchClock
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
    }

    ZelkSnackBar {
        objectName: "game-scene-snack-bar"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        anchors.horizontalCenter: parent.horizontalCenter
        message: root.screen.snackText
    }

    Connections {
        target: root.screen
        function onGestureNoticeRequested() { ZelkOverlayDialogs.open(root, gestureNotice, false) }
        function onBlockingNoticeRequested() { ZelkOverlayDialogs.open(root, closingNotice, false) }
        function onBugReportThanksRequested() { ZelkOverlayDialogs.open(root, bugReportThanks) }
        function onBugReportRequested() {
            const result = ZelkOverlayDialogs.open(root, bugReportDialog, false)
            // Closed any other way than by the dialog itself: cancelled.
            const report = root.screen.bugReportDialog
            result.finished.connect(function() { report.cancel() })
        }
        function onOpponentProfileRequested(username, countryCode, accountId) {
            root.opponentProfile = { username: username, countryCode: countryCode, accountId: accountId }
            ZelkOverlayDialogs.open(root, opponentProfileDialog)
        }
    }
    property var opponentProfile: ({ username: "", countryCode: "", accountId: "" })

    Component {
        id: gestureNotice
        MatchGestureNotice {}
    }
    Component {
        id: closingNotice
        MatchClosingNotice { message: root.screen.blockingNoticeText }
    }
    Component {
        id: bugReportDialog
        MatchBugReportDialog {
            report: root.screen.bugReportDialog
            screenHeight: root.height
        }
    }
    Component {
        id: bugReportThanks
        MatchBugReportThanks {}
    }
    Component {
        id: opponentProfileDialog
        MatchOpponentProfile {
            username: root.opponentProfile.username
            countryCode: root.opponentProfile.countryCode
            accountId: root.opponentProfile.accountId
        }
    }
}
