import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import ZelkOnline

// The conversation's bottom bar: the reply or edit banner, the More and
// Emotes buttons, the message field (Enter sends, Shift+Enter breaks the
// line) and the primary action: Send, Cancel, the two invitations or Invite.
Rectangle {
    id: composer

    required property FriendsScreenState state
    readonly property alias field: field
    readonly property alias actionArea: actionArea
    readonly property alias moreButton: moreButton
    readonly property alias emotesButton: emotesButton

    // Puts the emoji where the field's selection is.
    function insertEmoji(emoji) {
        const edit = composer.state.insertEmoji(field.text, field.selectionStart, field.selectionEnd, emoji)
        field.cursorPosition = Math.min(edit.caret, field.length)
    }

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    function icon(name) { return "qrc:/ZelkOnline/resources/assets/ui/social/" + name + ".svg" }

    component IconButton: Rectangle {
        id: iconButton
        property url iconSource
        property string label
        property var action
        property bool hovered: false
        property bool pressed: false
        width: 41.216
        height: FriendsPageValues.controlHeight
        radius: 12
        color: Qt.rgba(ZelkTheme.primary.r, ZelkTheme.primary.g, ZelkTheme.primary.b,
                       pressed ? 0.18 : hovered ? 0.14 : 0)
        Behavior on color { ColorAnimation { duration: 180; easing.type: Easing.OutCubic } }
        ToolTip.visible: hovered
        ToolTip.text: label
        ToolTip.delay: 500

        IconImage {
            anchors.centerIn: parent
            width: 21.504
            height: 21.504
            sourceSize: Qt.size(22, 22)
            source: iconButton.iconSource
            color: ZelkTheme.onSurfaceVariant
        }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onEntered: iconButton.hovered = true
            onExited: { iconButton.hovered = false; iconButton.pressed = false }
            onPressed: iconButton.pressed = true
            onReleased: iconButton.pressed = false
            onCanceled: iconButton.pressed = false
            onClicked: iconButton.action()
        }
    }

    color: ZelkTheme.surfaceContainerLow
    height: banners.height + bottomBar.height

    Rectangle { width: parent.width; height: 1; color: ZelkTheme.outlineVariant; z: 1 }

    Column {
        id: banners
        width: parent.width

        Rectangle {
            objectName: "friends-reply-composer"
            visible: composer.state.replyTargetId.length > 0
            width: parent.width
            height: visible ? 52 : 0
            color: ZelkTheme.surfaceContainerHighest

            Rectangle { width: 3; height: parent.height; color: ZelkTheme.primary }
            Column {
                x: 15
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - 56
                Text {
                    width: parent.width
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                    text: composer.tr("Reply to ") + composer.state.replyAuthor
                    color: ZelkTheme.primary
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: 800
                }
                Text {
                    objectName: "friends-reply-quote"
                    width: parent.width
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                    // A deck share's quote is the program's own text; a body stays as written.
                    text: composer.state.replyQuotesDeckShare ? composer.tr("Deck shared") : composer.state.replyQuote
                    color: ZelkTheme.onSurface
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 12
                }
            }
            ZelkButton {
                objectName: "friends-reply-cancel"
                releaseActionId: objectName
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                kind: ZelkButton.Kind.Icon
                iconSource: composer.icon("close")
                tooltip: composer.tr("Cancel reply")
                pressedAction: function() { composer.state.cancelReply() }
            }
        }

        Rectangle {
            objectName: "friends-edit-composer"
            visible: composer.state.editTargetId.length > 0
            width: parent.width
            height: visible ? 52 : 0
            color: ZelkTheme.surfaceContainerHighest

            IconImage {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                sourceSize: Qt.size(20, 20)
                source: composer.icon("pencil")
                color: ZelkTheme.primary
            }
            Column {
                x: 42
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x - 56
                Text {
                    textFormat: Text.PlainText
                    text: composer.tr("Editing message")
                    color: ZelkTheme.primary
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: 900
                }
                Text {
                    width: parent.width
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                    text: composer.state.editBody
                    color: ZelkTheme.onSurface
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 12
                }
            }
            ZelkButton {
                objectName: "friends-edit-cancel"
                releaseActionId: objectName
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                kind: ZelkButton.Kind.Icon
                iconSource: composer.icon("close")
                tooltip: composer.tr("Cancel edit")
                pressedAction: function() { composer.state.cancelEdit() }
            }
        }
    }

    Item {
        id: bottomBar
        objectName: "friends-message-bottom-bar"
        y: banners.height
        width: parent.width
        height: Math.max(FriendsPageValues.bottomBarHeight, fieldFrame.height + 2 * 8.96)

        IconButton {
            id: moreButton
            objectName: "friends-chat-plus"
            x: 8
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8.96
            iconSource: composer.icon("plus")
            label: composer.tr("More")
            action: function() { composer.state.toggleMorePanel() }
        }

        IconButton {
            id: emotesButton
            objectName: "friends-chat-emotes"
            x: moreButton.x + moreButton.width + 2
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8.96
            iconSource: composer.icon("smile")
            label: composer.tr("Emotes")
            action: function() { composer.state.toggleEmojiPanel() }

            TapRegionGroupMember {
                anchors.fill: parent
                groupId: composer.state.emojiGroupId
            }
        }

        Rectangle {
            id: fieldFrame
            x: emotesButton.x + emotesButton.width + 6
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8.96
            width: actionArea.x - 8 - x
            height: composer.state.composerFieldHeight
            radius: 8
            color: "transparent"
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? ZelkTheme.primary : ZelkTheme.outline

            Flickable {
                id: fieldScroll
                anchors.fill: parent
                anchors.margins: 2
                clip: true
                contentWidth: width
                contentHeight: field.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentHeight > height

                TextArea.flickable: TextArea {
                    id: field
                    objectName: "friends-message-field"
                    placeholderText: composer.tr("Message...")
                    placeholderTextColor: ZelkTheme.onSurfaceVariant
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    color: ZelkTheme.onSurface
                    selectionColor: "#FF0B57D0"
                    selectedTextColor: "#FFFFFFFF"
                    cursorDelegate: Rectangle { width: 2; color: ZelkTheme.primary; visible: field.cursorVisible }
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 14
                    topPadding: 10
                    bottomPadding: 10
                    leftPadding: 10
                    rightPadding: 10
                    background: null
                    text: composer.state.composerText
                    onTextChanged: {
                        const limit = composer.state.messageMaximumLength
                        if (length > limit) {
                            const over = length - limit
                            const caret = cursorPosition
                            remove(Math.max(0, caret - over), caret)
                            return
                        }
                        if (text !== composer.state.composerText) composer.state.composerText = text
                        Qt.callLater(function() { fieldScroll.contentY = Math.max(0, fieldScroll.contentHeight - fieldScroll.height) })
                    }
                    Keys.onPressed: (event) => {
                        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter) return
                        event.accepted = true
                        if (event.modifiers & Qt.ShiftModifier) {
                            const edit = composer.state.composerWithLineBreak(text, selectionStart, selectionEnd)
                            // Through the page's text, so that the field keeps following it.
                            composer.state.composerText = edit.text
                            cursorPosition = Math.min(edit.caret, length)
                        } else if (event.modifiers === Qt.NoModifier || event.modifiers === Qt.KeypadModifier) {
                            composer.state.sendMessage()
                        }
                    }
                }
            }
        }

        // Send, Cancel or Invite; or the two invitations side by side.
        Item {
            id: actionArea
            objectName: "friends-chat-action"
            readonly property string mode: composer.state.primaryAction
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8.96
            width: composer.state.primaryActionWidth
            height: FriendsPageValues.controlHeight
            Behavior on width { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }

            // A change of state brings the new content in over 180 ms, fading
            // in and growing from 92 % about its right end, while the old fades out.
            onModeChanged: {
                const incoming = mode === "choices" ? choices : primary
                const outgoing = mode === "choices" ? primary : choices
                swapIn.target = incoming
                swapIn.restart()
                if (outgoing.opacity > 0) {
                    swapOut.target = outgoing
                    swapOut.restart()
                }
            }
            ParallelAnimation {
                id: swapIn
                property Item target: null
                NumberAnimation { target: swapIn.target; property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.OutCubic }
                NumberAnimation { target: swapIn.target; property: "scale"; from: 0.92; to: 1; duration: 180; easing.type: Easing.OutCubic }
            }
            NumberAnimation {
                id: swapOut
                property: "opacity"
                to: 0
                duration: 180
                easing.type: Easing.InCubic
            }

            SocialActionButton {
                id: primary
                objectName: "friends-chat-primary-action"
                releaseActionId: objectName
                enabled: actionArea.mode !== "choices"
                visible: opacity > 0
                opacity: actionArea.mode !== "choices" ? 1 : 0
                transformOrigin: Item.Right
                anchors.fill: parent
                filled: true
                iconSource: composer.icon(actionArea.mode === "send" ? "send" : actionArea.mode === "cancel" ? "close" : "gamepad")
                text: composer.tr(actionArea.mode === "send" ? "Send" : actionArea.mode === "cancel" ? "Cancel" : "Invite")
                labelKey: actionArea.mode === "send" ? "friends-message-send"
                        : actionArea.mode === "cancel" ? "friends-chat-cancel-invite" : "friends-chat-invite"
                pressedAction: function() {
                    if (actionArea.mode === "send") composer.state.sendMessage()
                    else if (actionArea.mode === "cancel") composer.state.cancelPendingBattle()
                    else composer.state.openInviteChoices()
                }
            }

            Row {
                id: choices
                objectName: "friends-chat-invite-modes"
                enabled: actionArea.mode === "choices"
                visible: opacity > 0
                opacity: actionArea.mode === "choices" ? 1 : 0
                transformOrigin: Item.Right
                anchors.fill: parent
                spacing: 8

                SocialActionButton {
                    objectName: "friends-chat-invite-training"
                    releaseActionId: objectName
                    width: (parent.width - 8) / 2
                    height: parent.height
                    filled: false
                    text: composer.tr("Training")
                    pressedAction: function() { composer.state.inviteFriend(true) }
                }
                SocialActionButton {
                    objectName: "friends-chat-invite-game"
                    releaseActionId: objectName
                    width: (parent.width - 8) / 2
                    height: parent.height
                    filled: true
                    text: composer.tr("Game")
                    pressedAction: function() { composer.state.inviteFriend(false) }
                }
            }
        }
    }

    Connections {
        target: composer.state
        function onMessageFocusRequested() { field.forceActiveFocus() }
        function onComposerCaretRequested(position) { field.cursorPosition = Math.min(position, field.length) }
    }
}
