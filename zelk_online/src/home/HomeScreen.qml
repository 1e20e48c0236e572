import QtQuick
import ZelkOnline

// The signed-in player's frame: the navigation rail, a one-pixel divider and
// the stack of the six pages, all built once and kept alive, under the
// start-up cover until every page has been prepared.
FocusScope {
    id: root

    // The one online client, seen through what the home screen reads of it.
    required property QtObject client
    property QtObject preferences: null
    // The profile of the account the gate signed in ("player", "tester" or
    // "admin"); the client's own account takes precedence.
    property string accountProfile: "player"
    // The account gate, for the lobby's sign-out and first password.
    property QtObject accountGate: null

    readonly property HomeScreenController controller: home

    onPreferencesChanged: home.replacePreferences()

    // False while a match page is pushed over the home screen.
    RouteCurrent {
        id: route
        objectName: "home-route-current"
    }

    // Pushes the match page over the home screen once the player is seated in a new room.
    OnlineRoomAutoNavigator {
        objectName: "home-room-auto-navigator"
        client: root.client ? root.client.gameClient : null
        preferences: root.preferences
    }

    HomeScreenController {
        id: home
        client: root.client
        accountProfile: root.accountProfile
        onFocusReleaseRequested: root.forceActiveFocus()
    }

    ZelkStartupHandoff {
        objectName: "home-startup-handoff"
        anchors.fill: parent
        // Decided before the first frame: a client without a session never
        // sees the cover.
        loading: home.started && !home.startupReady

        Rectangle {
            objectName: "home-scaffold"
            anchors.fill: parent
            color: ZelkTheme.background

            HomeNavigationRail {
                id: rail
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                selectedTab: home.selectedTab
                showAdmin: home.isAdmin
                badgeCount: home.adminBadgeCount
                onTabChosen: (tab) => home.selectTab(tab)
            }

            Rectangle {
                id: divider
                anchors.left: rail.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 1
                color: ZelkTheme.outline
                opacity: 0.4
            }

            HomePreloadedPageStack {
                objectName: "home-page-stack"
                anchors.left: divider.right
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                index: home.selectedTab
                readyPages: home.readyPages
                warmUp: home.warmUp
                persistentPages: [3]
                onPageActivated: (index) => home.handlePageActivated(index)
                onPageSettled: (index) => home.handlePageSettled(index)
                onAllPagesWarmed: home.handleAllPagesWarmed()

                pages: [
                    HomeComingSoonPage {
                        objectName: "home-page-help"
                        textObjectName: "home-help-coming-soon"
                    },
                    DecksScreen {
                        objectName: "home-page-decks"
                        client: root.client ? root.client.gameClient : null
                        preferences: root.preferences
                        activationCount: home.decksActivation
                        saveDebounce: home.deckSaveDelay
                        visualLoadingMode: home.deckVisualLoadingModeHolder
                        onInitialContentReady: home.markPageReady(1)
                        onSearchFocusChanged: (focused) => home.handleDeckCardSearchFocusChanged(focused)
                    },
                    BattleScreen {
                        objectName: "home-page-battle"
                        client: root.client ? root.client.battleClient : null
                        preferences: root.preferences
                        accountGate: root.accountGate
                        onInitialContentReady: home.markPageReady(2)
                    },
                    SocialFriendsScreen {
                        objectName: "home-page-friends"
                        // Follows another client or preferences object itself.
                        property int generation: home.pageGeneration
                        client: root.client ? root.client.gameClient : null
                        preferences: root.preferences
                        reselectCount: home.friendsReselectCount
                        visualLoadingMode: home.friendsVisualLoadingModeHolder
                        focusRequest: home.friendsFocusRequest
                        onInitialContentReady: home.markPageReady(3)
                    },
                    HomeComingSoonPage {
                        objectName: "home-page-data"
                        textObjectName: "home-data-coming-soon"
                    },
                    AdminScreen {
                        objectName: "home-page-admin"
                        client: root.client ? root.client.gameClient : null
                        preferences: root.preferences
                        // The staff page polls only while it is the selected page on view.
                        active: home.selectedTab === 5 && route.current
                    }
                ]
            }
        }
    }
}
