import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import ZelkOnline

// The conversation with the shown friend: the header that opens the friend's
// profile, the messages with the newest at the bottom, and the composer. The
// page's state decides everything; the pane only lays it out and scrolls.
Rectangle {
    id: pane

    required property FriendsScreenState state
    readonly property alias messageList: list
    readonly property alias composer: composer

    signal linkRequested(string link)

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    // Scrolls to a row of the list and centres it, then focuses the field.
    function centreRow(row, scrollShare) {
        if (list.itemAtIndex(row) === null && scrollShare >= 0 && list.count > 1) {
            // The row is not built: first where the list estimates it.
            list.contentY = list.originY + (list.contentHeight - list.height) * (1 - scrollShare)
        }
        const from = list.contentY
        list.positionViewAtIndex(row, ListView.Center)
        const to = list.contentY
        list.contentY = from
        jump.from = from
        jump.to = to
        jump.restart()
    }

    color: ZelkTheme.surface

    Text {
        anchors.centerIn: parent
        visible: pane.state.conversationFriendId.length === 0
        textFormat: Text.PlainText
        text: pane.tr("Select a friend to chat.")
        color: ZelkTheme.onSurfaceVariant
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 16
    }

    Item {
        id: conversation
        anchors.fill: parent
        visible: pane.state.conversationFriendId.length > 0

        ReleaseActionInkWell {
            id: header
            objectName: "friends-open-profile-" + pane.state.conversationFriendId
            releaseActionId: objectName
            width: parent.width
            height: 68
            showFeedback: true
            tapAction: function() { pane.state.openFriendProfile(pane.state.conversationFriendId) }

            Column {
                x: avatar.x + avatar.width + 12
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - 16
                Text {
                    objectName: "friends-conversation-title"
                    width: parent.width
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                    text: pane.state.conversationTitle
                    color: ZelkTheme.onSurface
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 18
                    font.weight: 800
                }
                Text {
                    objectName: "friends-conversation-presence"
                    width: parent.width
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                    text: pane.tr(pane.state.conversationPresence)
                    color: ZelkTheme.onSurfaceVariant
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 12
                }
            }
        }

        // Above the row rather than inside it: while the friend plays, a click on the avatar
        // watches the match as its line says; anywhere else the row opens the profile.
        SocialPresenceAvatar {
            id: avatar
            x: 16
            anchors.verticalCenter: header.verticalCenter
            accountId: pane.state.conversationFriendId
            initial: pane.state.conversationFriend.initial || "?"
            online: pane.state.conversationFriend.online === true
            inBattle: pane.state.conversationFriend.inBattle === true
            cardId: pane.state.conversationFriend.portraitCardId || ""
            cardSet: pane.state.conversationFriend.portraitCardSet || ""
            cardName: pane.state.conversationFriend.portraitCardName || ""
            ringColor: ZelkTheme.surface
            onPortraitNeeded: pane.state.loadFriendPortrait(pane.state.conversationFriendId)
            onSpectateRequested: pane.state.openSpectator(pane.state.conversationFriendId, avatar)
        }

        Rectangle {
            id: rule
            y: header.height
            width: parent.width
            height: 1
            color: ZelkTheme.outlineVariant
        }

        ListView {
            id: list
            objectName: "friends-message-list"
            y: rule.y + 1
            width: parent.width
            height: composer.y - y
            clip: true
            verticalLayoutDirection: ListView.BottomToTop
            boundsBehavior: Flickable.StopAtBounds
            cacheBuffer: 400
            model: pane.state.messageModel

            delegate: SocialMessageEntry {
                required property var model
                width: list.width
                row: model
                state: pane.state
                onLinkRequested: (link) => pane.linkRequested(link)
            }

            // A tap that no message takes puts the focus in the field.
            TapHandler {
                onTapped: pane.state.messageFocusRequested()
            }

            NumberAnimation {
                id: jump
                target: list
                property: "contentY"
                duration: 240
                easing.type: Easing.OutCubic
                onFinished: pane.state.messageFocusRequested()
            }
        }

        SocialMessageComposer {
            id: composer
            y: parent.height - height
            width: parent.width
            state: pane.state
        }
    }

    Connections {
        target: pane.state
        function onQuotedMessageJumpRequested(row, scrollShare) { pane.centreRow(row, scrollShare) }
    }

    // The More panel, above its button: "Share deck".
    property bool morePanelOpen: false
    Connections {
        target: pane.state
        function onMorePanelChanged(open) { pane.morePanelOpen = open }
    }

    MouseArea {
        anchors.fill: parent
        z: 10
        visible: pane.morePanelOpen
        onReleased: (mouse) => {
            const inPanel = moreLoader.item !== null && moreLoader.item.contains(moreLoader.item.mapFromItem(this, mouse.x, mouse.y))
            const button = composer.moreButton
            const onButton = button.contains(button.mapFromItem(this, mouse.x, mouse.y))
            if (!inPanel && !onButton) {
                pane.state.hideMorePanel()
                pane.state.messageFocusRequested()
            }
        }
        onPressed: (mouse) => {
            const inPanel = moreLoader.item !== null && moreLoader.item.contains(moreLoader.item.mapFromItem(this, mouse.x, mouse.y))
            const button = composer.moreButton
            const onButton = button.contains(button.mapFromItem(this, mouse.x, mouse.y))
            // Presses on the panel and its button go through; elsewhere the release closes it.
            mouse.accepted = !inPanel && !onButton
        }
    }

    Loader {
        id: moreLoader
        z: 11
        active: pane.morePanelOpen && composer.moreButton.visible
        // Read again whenever the pane or the composer moves: the button's place is
        // only known once they are laid out.
        readonly property point buttonTop: pane.width, pane.height, composer.y, composer.height, active,
            composer.moreButton.mapToItem(pane, composer.moreButton.width / 2, 0)
        x: Math.max(4, buttonTop.x - width / 2)
        y: buttonTop.y - 10 - height
        sourceComponent: ZelkFloatingMenuEntrance {
        origin: Qt.AlignBottom | Qt.AlignHCenter
        width: morePanel.width
        height: morePanel.height

        Rectangle {
            id: morePanel
            objectName: "friends-more-panel"
            width: Math.max(0, Math.min(220, pane.width - 24))
            height: shareDeck.height + 16
            radius: 18
            color: ZelkTheme.surfaceContainer
            border.width: 1
            border.color: ZelkTheme.outlineVariant

            ReleaseActionInkWell {
                id: shareDeck
                objectName: "friends-chat-share-deck"
                releaseActionId: objectName
                x: 8
                y: 8
                width: parent.width - 16
                height: 44
                borderRadius: 10
                tapAction: function() { pane.state.shareDeckFromMorePanel() }

                Row {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    IconImage {
                        width: 20
                        height: 20
                        sourceSize: Qt.size(20, 20)
                        source: "qrc:/ZelkOnline/resources/assets/ui/social/cards.svg"
                        color: ZelkTheme.onSurface
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: pane.tr("Share deck")
                        color: ZelkTheme.onSurface
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: 600
                    }
                }
            }
        }
    }
    }

    // The emoji panel above the Emotes button: a choice goes into the field
    // and the panel stays for more. A click anywhere outside it closes it,
    // except on the button, which shares its click group and toggles it.
    Loader {
        id: emojiLoader
        z: 11
        active: pane.state.emojiPanelOpen && composer.emotesButton.visible
        readonly property Item windowItem: Window.window ? Window.window.contentItem : null
        readonly property var size: windowItem !== null ? pane.state.emojiPanelSize(windowItem.width, windowItem.height)
                                                        : ({ width: 420, height: 360 })
        // Mapped again whenever the panel opens or the layout moves the button.
        readonly property point buttonTop: (pane.state.emojiPanelOpen, pane.width, pane.height, composer.y, composer.height,
                                            composer.emotesButton.mapToItem(pane, composer.emotesButton.width / 2, 0))
        // Centred on the button, but kept inside the conversation, which draws it.
        x: Math.max(0, Math.min(pane.width - size.width, buttonTop.x - size.width / 2))
        y: buttonTop.y - 10 - size.height
        width: size.width
        height: size.height
        sourceComponent: DismissOnOutsideClickUp {
            objectName: "friends-emoji-dismiss"
            groupId: pane.state.emojiGroupId
            width: emojiLoader.size.width
            height: emojiLoader.size.height
            onDismissed: pane.state.dismissEmojiPanel()

            ZelkEmojiPanel {
                objectName: "friends-emoji-panel"
                anchors.fill: parent
                panelWidth: emojiLoader.size.width
                panelHeight: emojiLoader.size.height
                dataSetOrder: true
                keyPrefix: "friends-emoji-"
                recentKeyPrefix: "friends-emoji-"
                gridKeyPrefix: "friends-emoji-"
                recentRowKey: "friends-emoji-recent-row"
                gridKey: "friends-emoji-grid"
                recentEmojis: pane.state.recentEmojis
                onSelected: (emoji) => composer.insertEmoji(emoji)
            }
        }
    }

    SocialMessageActionsMenu {
        anchors.fill: parent
        z: 12
        state: pane.state
    }

    // Confirmations: a few seconds at the bottom of the conversation.
    Rectangle {
        objectName: "friends-snack-bar"
        z: 13
        visible: pane.state.snackText.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: composer.height + 12
        width: Math.min(parent.width - 32, snackLabel.implicitWidth + 32)
        height: snackLabel.implicitHeight + 24
        radius: 8
        color: "#313033"
        Text {
            id: snackLabel
            anchors.centerIn: parent
            width: parent.width - 32
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: pane.tr(pane.state.snackText)
            color: "white"
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 14
        }
    }

    // Outside the invitation choices, a press closes them and goes on to
    // whatever lies below.
    MouseArea {
        anchors.fill: parent
        z: 10
        visible: pane.state.inviteChoicesOpen
        onPressed: (mouse) => {
            const area = composer.actionArea
            const inside = area.mapFromItem(this, mouse.x, mouse.y)
            if (!area.contains(inside)) pane.state.closeInviteChoices()
            mouse.accepted = false
        }
    }
}
