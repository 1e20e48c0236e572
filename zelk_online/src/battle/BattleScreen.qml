import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import ZelkOnline

// The play lobby, the battle page of the home screen. Everything it shows
// and does is the controller's; this view lays it out: the bounty poster and
// the launch control in the centre, and the two side panels.
Item {
    id: page

    property QtObject client: null
    property QtObject preferences: null
    // The account gate, for the profile window's sign-out and first password.
    property QtObject accountGate: null
    // The page that shows a local match over its host; the match screen
    // takes the place of this stand-in.
    property Component localMatchPage: Component { BattleLocalMatchLauncher { preferences: page.preferences } }
    readonly property BattleScreenController controller: lobby
    readonly property var metrics: lobby.layout

    signal initialContentReady()

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    BattleScreenController {
        id: lobby
        client: page.client
        preferences: page.preferences
        pageWidth: page.width
        pageHeight: page.height
        onInitialContentReady: page.initialContentReady()
    }

    Rectangle {
        anchors.fill: parent
        color: ZelkTheme.background
    }

    BusyIndicator {
        objectName: "battle-loading"
        anchors.centerIn: parent
        running: visible && TickerMode.tickersOn
        visible: lobby.pageState === "loading"
    }

    ZelkButton {
        objectName: "battle-retry"
        releaseActionId: objectName
        anchors.centerIn: parent
        visible: lobby.pageState === "failed"
        text: "↻  " + page.tr("Retry")
        pressedAction: function() { lobby.retryLoad() }
    }

    Item {
        id: content
        objectName: "battle-proportional-layout"
        visible: lobby.pageState === "ready"
        x: page.metrics.marginX
        y: page.metrics.marginY
        width: page.metrics.contentWidth
        height: page.metrics.contentHeight

        // The area the poster centre is placed in: beside the compact rail,
        // or between the two side columns.
        Item {
            id: centreArea
            x: page.metrics.compact ? page.metrics.innerMargin : page.metrics.sideWidth + page.metrics.marginX
            width: page.metrics.compact
                   ? Math.max(0, content.width - page.metrics.railWidth - page.metrics.railGap - 2 * page.metrics.innerMargin)
                   : page.metrics.posterWidth
            height: parent.height

            BattleLobbyCentre {
                anchors.centerIn: parent
                width: page.metrics.posterWidth
                lobby: lobby
                posterHeight: page.metrics.posterHeight
                controlHeight: page.metrics.controlHeight
                gap: page.metrics.gap
            }
        }

        Column {
            objectName: "battle-compact-rail"
            visible: page.metrics.compact
            x: content.width - page.metrics.railGap - page.metrics.railWidth
            width: page.metrics.railWidth
            anchors.verticalCenter: parent.verticalCenter
            spacing: page.metrics.compactButtonGap

            Repeater {
                model: [
                    { key: "battle-compact-profile", label: "Profile", icon: "person.svg" },
                    { key: "battle-compact-news", label: "News", icon: "newspaper.svg" },
                    { key: "battle-compact-leaderboard", label: "Leaderboard", icon: "leaderboard.svg" }
                ]

                delegate: ZelkButton {
                    id: railButton
                    required property var modelData
                    objectName: modelData.key
                    releaseActionId: modelData.key
                    kind: ZelkButton.Kind.Outlined
                    width: page.metrics.railWidth
                    height: page.metrics.compactButtonHeight
                    Accessible.name: page.tr(modelData.label)
                    pressedAction: modelData.key === "battle-compact-profile" && !lobby.signedIn ? null : function() {
                        if (modelData.key === "battle-compact-profile") lobby.profileWindowRequested()
                        else if (modelData.key === "battle-compact-news") lobby.newsWindowRequested()
                        else lobby.rankWindowRequested(lobby.activeLeaderboardFormat)
                    }

                    // The icon above its label, in the button's content colour.
                    Column {
                        anchors.centerIn: parent
                        width: parent.width - 16
                        spacing: 4
                        IconImage {
                            objectName: modelData.key + "-icon"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 24
                            height: 24
                            sourceSize: Qt.size(24, 24)
                            source: "qrc:/ZelkOnline/resources/assets/ui/battle/" + modelData.icon
                            color: railButton.appearance.foregroundColor
                        }
                        Text {
                            objectName: modelData.key + "-label"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            textFormat: Text.PlainText
                            text: page.tr(modelData.label)
                            color: railButton.appearance.foregroundColor
                            font.family: ZelkTheme.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.Bold
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 8
                        }
                    }
                }
            }
        }
    }

    // --- Side panels: the profile preview (left column, above the news) and the
    // leaderboard preview (right column), in the wide layout only.
    LobbySidePanelsModel {
        id: sidePanels
        lobby: lobby
    }
    Item {
        objectName: "battle-side-panels"
        visible: lobby.pageState === "ready" && !page.metrics.compact
        x: content.x
        y: content.y
        width: content.width
        height: content.height

        ProfileBattlePreview {
            id: profileBattlePreview
            visible: sidePanels.signedIn
            x: (page.metrics.sideWidth - page.metrics.sideBoxWidth) / 2
            y: (parent.height - page.metrics.sideBoxHeight) / 2
            width: page.metrics.sideBoxWidth
            panels: sidePanels
            openProfile: function() { lobby.profileWindowRequested() }
        }

        RankLeaderboardPreview {
            x: parent.width - page.metrics.sideWidth + (page.metrics.sideWidth - page.metrics.sideBoxWidth) / 2
            y: (parent.height - page.metrics.sideBoxHeight) / 2
            width: page.metrics.sideBoxWidth
            height: page.metrics.sideBoxHeight
            panels: sidePanels
            openEntry: function(entry) { sideProfileOpener.open(entry.accountId, entry.username, entry.countryCode) }
            openFullLeaderboard: function() { lobby.rankWindowRequested(lobby.activeLeaderboardFormat) }
        }
    }
    ProfilePublicDialogOpener {
        id: sideProfileOpener
        client: page.client
    }
    BattleDeckPicker {
        anchors.fill: parent
        lobby: lobby
    }

    ZelkSnackBar {
        objectName: "battle-notice"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        message: lobby.notice
    }

    Loader {
        objectName: "battle-local-match-loader"
        anchors.fill: parent
        active: lobby.localMatchHost !== null
        sourceComponent: page.localMatchPage
        onLoaded: item.host = Qt.binding(function() { return lobby.localMatchHost })
    }

    // --- News: the preview in the left side column, the news window and the articles ---
    // Where the preview's part of the left box begins, below the profile preview.
    property real newsPreviewTop: profileBattlePreview.visible ? profileBattlePreview.height + page.metrics.gap : 0

    NewsDialogs {
        id: newsDialogs
        client: page.client
    }


    Item {
        objectName: "battle-news-column"
        visible: lobby.pageState === "ready" && !page.metrics.compact
        x: page.metrics.marginX + (page.metrics.sideWidth - page.metrics.sideBoxWidth) / 2
        y: page.metrics.marginY + (page.metrics.contentHeight - page.metrics.sideBoxHeight) / 2 + page.newsPreviewTop
        width: page.metrics.sideBoxWidth
        height: Math.max(0, page.metrics.sideBoxHeight - page.newsPreviewTop)

        NewsLobbyPreview {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: implicitHeight
            client: page.client
            offeredHeight: parent.height
            onOpenPost: function(newsId) { newsDialogs.showBattleNewsArticle(newsId) }
            onViewAll: newsWindowState.toggle()
        }
    }

    // --- The floating windows over the lobby: rank, news and the own profile ---
    readonly property real windowWidth: page.Window.window ? page.Window.window.width : page.width
    readonly property real windowHeight: page.Window.window ? page.Window.window.height : page.height
    readonly property var battleWindow: rankWindowState.battleSize(page.windowWidth, page.windowHeight)
    readonly property var rankContent: rankWindowState.rankContent(page.windowWidth, page.windowHeight)
    readonly property var profileContent: profileWindowState.profileContent(page.windowWidth, page.windowHeight)
    property string rankWindowFormat: "standard"

    LobbyFloatingWindow {
        id: rankWindowState
        onCloseFinished: lobby.refreshActiveLeaderboard()
    }
    LobbyFloatingWindow { id: newsWindowState }
    LobbyFloatingWindow {
        id: profileWindowState
        keptWhenClosed: true
    }
    BattleLobbyReplays {
        id: lobbyReplays
        lobby: lobby
        anchorItem: page
        profileWindow: profileWindowState
    }
    ZelkSnackBar {
        objectName: "battle-replay-notice"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        message: lobbyReplays.noticeText
    }
    Connections {
        target: lobby
        function onRankWindowRequested(format) {
            if (!rankWindowState.present) page.rankWindowFormat = format
            rankWindowState.toggle()
        }
        function onNewsWindowRequested() { newsWindowState.toggle() }
        // After the current frame, while the page is still shown.
        function onProfileWindowRequested() { Qt.callLater(function() { if (page.visible) profileWindowState.open() }) }
    }
    Component.onDestruction: {
        rankWindowState.removeImmediately()
        newsWindowState.removeImmediately()
        profileWindowState.removeImmediately()
    }

    BattleFloatingWindow {
        windowState: rankWindowState
        anchorItem: page
        surfaceKey: "battle-rank-panel"
        boxWidth: page.battleWindow.width
        boxHeight: page.battleWindow.height

        Loader {
            active: rankWindowState.present
            sourceComponent: BattleScaledCanvas {
                objectName: "battle-rank-canvas"
                designWidth: page.rankContent.designWidth
                designHeight: page.rankContent.designHeight
                fitScale: page.rankContent.scale

                RankScreen {
                    anchors.fill: parent
                    anchors.margins: 24
                    client: page.client
                    initialFormat: page.rankWindowFormat
                }
            }
        }
    }

    BattleFloatingWindow {
        windowState: newsWindowState
        anchorItem: page
        surfaceKey: "battle-news-panel"
        boxWidth: page.battleWindow.width
        boxHeight: page.battleWindow.height

        Loader {
            active: newsWindowState.present
            width: page.battleWindow.width
            height: page.battleWindow.height
            sourceComponent: NewsPanel {
                dialogHost: null
                client: page.client
                dialogs: newsDialogs
                Component.onCompleted: start("")
            }
        }
    }

    BattleFloatingWindow {
        windowState: profileWindowState
        anchorItem: page
        surfaceKey: "battle-profile-window"
        boxWidth: page.profileContent.boxWidth
        boxHeight: page.profileContent.boxHeight

        // Built at the first opening and kept, hidden, between openings.
        Loader {
            active: profileWindowState.present
            sourceComponent: BattleScaledCanvas {
                objectName: "battle-profile-canvas"
                designWidth: page.profileContent.designWidth
                designHeight: page.profileContent.designHeight
                fitScale: page.profileContent.scale

                ProfileScreen {
                    anchors.fill: parent
                    anchors.margins: 24
                    client: page.client
                    onlineClient: lobbyReplays.onlineClient
                    accountGate: page.accountGate
                    historyPanel: Component {
                        ProfileMatchHistoryPanel {
                            id: history
                            client: lobbyReplays.onlineClient
                            displayName: sidePanels.publicName
                            openingReplayId: lobbyReplays.openingReplayId
                            Connections {
                                target: history.model
                                function onOpenReplayRequested(replayId) { lobbyReplays.openReplayFromHistory(replayId) }
                                function onOpenDeckRequested(replayId, playerId) { lobbyReplays.openReplayDeckOf(replayId, playerId) }
                            }
                        }
                    }
                    personalizationPanel: Component {
                        SettingsScreen { preferences: page.preferences }
                    }
                }
            }
        }
    }
}
