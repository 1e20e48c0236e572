import QtQuick
import QtQuick.Controls
import ZelkOnline

// The friends page: the friend list beside (or, when narrow, above) the
// conversation with the selected friend, the requests and add-friend dialogs
// and the friend context menu. Names come from players and the server, so
// they are shown as plain text only.
Rectangle {
    id: page

    property QtObject client: null
    property QtObject preferences: null
    property int reselectCount: 0
    property QtObject visualLoadingMode: null
    property int focusRequest: 0
    readonly property FriendsScreenState state: friendsState
    property Item openMenu: null

    signal initialContentReady()

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    function hideFriendContextMenu() {
        if (openMenu) {
            const menu = openMenu
            openMenu = null
            menu.destroy()
        }
    }

    function showFriendContextMenu(accountId, scenePosition) {
        hideFriendContextMenu()
        friendsState.hideFloatingPanels()
        const window = page.Window.window
        if (!window) return
        const entry = function(handler) {
            return function() {
                if (page.openMenu === menu) page.hideFriendContextMenu()
                handler(accountId)
            }
        }
        const menu = contextMenu.createObject(window.contentItem, {
            position: scenePosition,
            actions: [
                { key: "friends-context-profile", icon: "qrc:/ZelkOnline/resources/assets/ui/social/account.svg",
                  label: "View profile", destructive: false, onSelected: entry(friendsState.openFriendProfile) },
                { key: "friends-context-rename", icon: "qrc:/ZelkOnline/resources/assets/ui/social/pencil.svg",
                  label: "Rename", destructive: false, onSelected: entry(page.showRenameDialog) },
                { key: "friends-context-remove", icon: "qrc:/ZelkOnline/resources/assets/ui/social/person-remove.svg",
                  label: "Remove friend", destructive: true, onSelected: entry(page.showRemoveDialog) }
            ]
        })
        page.openMenu = menu
    }

    // Links of web schemes only, after the player agreed to leave the game.
    function confirmOpenLink(link) {
        if (!friendsState.isOpenableLink(link)) return
        const result = ZelkOverlayDialogs.open(page, openLinkDialog)
        if (!result) return
        result.host.dialogItem.link = link
        result.finished.connect(function(answer) {
            const unopened = friendsState.finishOpenLink(link, answer === true)
            if (unopened.length === 0) return
            const shown = ZelkOverlayDialogs.open(page, unopenedLinkDialog)
            if (shown) shown.host.dialogItem.link = unopened
        })
    }

    function showRequestsDialog() {
        const result = ZelkOverlayDialogs.open(page, requestsDialog)
        if (!result) return
        result.host.dialogItem.requests = friendsState.requestsSnapshot()
        result.finished.connect(function(answer) {
            if (answer && answer.requestId) friendsState.respondFriendRequest(answer.requestId, answer.accept)
        })
    }

    function showAddFriendDialog() {
        friendsState.forgetAddFriendAnswer()
        const result = ZelkOverlayDialogs.open(page, addFriendDialog)
        if (!result) return
        result.host.dialogItem.friendsState = friendsState
    }

    function showRenameDialog(accountId) {
        const result = ZelkOverlayDialogs.open(page, renameDialog)
        if (!result) return
        result.host.dialogItem.username = friendsState.usernameOf(accountId)
        result.host.dialogItem.nickname = friendsState.nicknameOf(accountId)
        result.finished.connect(function(nickname) {
            if (typeof nickname === "string") friendsState.renameFriend(accountId, nickname)
        })
    }

    function showRemoveDialog(accountId) {
        const result = ZelkOverlayDialogs.open(page, removeDialog)
        if (!result) return
        result.host.dialogItem.displayName = friendsState.displayNameOf(accountId)
        result.finished.connect(function(confirmed) {
            if (confirmed === true) friendsState.removeFriend(accountId)
        })
    }

    color: ZelkTheme.background

    FriendsScreenState {
        id: friendsState
        client: page.client
        preferences: page.preferences
        reselectCount: page.reselectCount
        visualLoadingMode: page.visualLoadingMode
        focusRequest: page.focusRequest
        pageWidth: page.width
        pageHeight: page.height
        addButtonNaturalWidth: listPane.addButtonNaturalWidth
        requestsButtonNaturalWidth: listPane.requestsButtonNaturalWidth
        onInitialContentReady: page.initialContentReady()
    }

    Component.onDestruction: {
        friendsState.dispose()
        hideFriendContextMenu()
    }

    SocialFriendListPane {
        id: listPane
        objectName: "friends-list-pane"
        x: 0
        y: 0
        width: friendsState.listWidth
        height: friendsState.listHeight
        state: friendsState
        onAddFriendRequested: page.showAddFriendDialog()
        onRequestsRequested: page.showRequestsDialog()
        onContextMenuRequested: (accountId, scenePosition) => page.showFriendContextMenu(accountId, scenePosition)
    }

    Rectangle {
        id: divider
        visible: friendsState.showsConversation
        x: friendsState.twoPanes ? listPane.width : 0
        y: friendsState.twoPanes ? 0 : listPane.height
        width: friendsState.twoPanes ? 1 : page.width
        height: friendsState.twoPanes ? page.height : 1
        color: ZelkTheme.outlineVariant
    }

    SocialConversationPane {
        id: conversationPane
        objectName: "friends-conversation-pane"
        visible: friendsState.showsConversation
        x: friendsState.twoPanes ? divider.x + 1 : 0
        y: friendsState.twoPanes ? 0 : divider.y + 1
        width: page.width - x
        height: page.height - y
        state: friendsState
        onLinkRequested: (link) => page.confirmOpenLink(link)
    }

    // Why the page's last request was refused, a few seconds at the bottom of the page.
    Rectangle {
        objectName: "friends-refusal"
        z: 20
        visible: refusalLabel.text.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 96
        width: Math.min(parent.width - 32, refusalLabel.implicitWidth + 32)
        height: refusalLabel.implicitHeight + 24
        radius: 8
        color: ZelkTheme.errorContainer
        Text {
            id: refusalLabel
            objectName: "friends-refusal-text"
            anchors.centerIn: parent
            width: parent.width - 32
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: ApplicationLocalizationScope.revision >= 0 ? friendsState.refusal : ""
            color: ZelkTheme.onErrorContainer
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 14
        }
    }

    Component {
        id: contextMenu
        ZelkContextMenuOverlay {
            id: overlay
            anchors.fill: parent
            z: 1000000
            menuKey: "friends-context-menu"
            menuWidth: 260
            onDismiss: if (page.openMenu === overlay) page.hideFriendContextMenu()
        }
    }

    Component {
        id: openLinkDialog
        SocialOpenLinkDialog {}
    }
    Component {
        id: unopenedLinkDialog
        SocialUnopenedLinkDialog {}
    }

    Component {
        id: requestsDialog
        SocialRequestsDialog {}
    }

    Component {
        id: addFriendDialog
        SocialAddFriendDialog {}
    }

    Component {
        id: renameDialog
        SocialRenameFriendDialog {}
    }

    Component {
        id: removeDialog
        SocialRemoveFriendDialog {}
    }

    // The composer's "Share deck" asks for a deck in the lobby's deck picker.
    BattleDeckPicker {
        lobby: friendsState.deckPicker
    }

    // A friend's public profile, from the list's menu and the conversation's header.
    ProfilePublicDialogOpener {
        id: friendProfileOpener
        client: page.client
    }
    Connections {
        target: friendsState
        function onProfileRequested(accountId, username, countryCode) {
            friendProfileOpener.open(accountId, username, countryCode)
        }
    }
}
