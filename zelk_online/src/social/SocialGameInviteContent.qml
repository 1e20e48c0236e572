import QtQuick
import QtQuick.Controls.impl
import ZelkOnline

// An invitation in the conversation: its heading, who waits for whom, its
// status and, while it is open, Accept and Decline for the invited friend or
// Cancel for the sender.
Column {
    id: content

    required property var invite
    required property FriendsScreenState state
    property real maximumWidth: 400

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "friends-game-invite-" + invite.inviteId
    spacing: 0
    width: Math.min(maximumWidth, Math.max(heading.implicitWidth, line.implicitWidth, status.implicitWidth,
                                          buttons.visible ? buttons.natural : 0))

    Row {
        id: heading
        spacing: 8
        IconImage {
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            sourceSize: Qt.size(20, 20)
            source: "qrc:/ZelkOnline/resources/assets/ui/social/gamepad.svg"
            color: ZelkTheme.primary
        }
        Text {
            objectName: "friends-game-invite-heading-" + content.invite.inviteId
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: content.tr(content.invite.heading)
            color: ZelkTheme.primary
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 14
            font.weight: 900
        }
    }
    Item { width: 1; height: 6 }
    Text {
        id: line
        objectName: "friends-game-invite-line-" + content.invite.inviteId
        width: Math.min(implicitWidth, content.maximumWidth)
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: content.tr(content.invite.line)
        color: ZelkTheme.onSurface
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 14
    }
    Item { width: 1; height: 4 }
    Text {
        id: status
        objectName: "friends-game-invite-status-" + content.invite.inviteId
        textFormat: Text.PlainText
        text: content.tr(content.invite.status)
        color: ZelkTheme.onSurfaceVariant
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 12
    }
    Item { width: 1; height: content.invite.buttons === "none" ? 0 : 10 }
    Flow {
        id: buttons
        readonly property real natural: (accept.visible ? accept.implicitWidth + decline.implicitWidth + 8 : 0)
                                        + (cancel.visible ? cancel.implicitWidth : 0)
        visible: content.invite.buttons !== "none"
        width: Math.min(content.maximumWidth, natural)
        spacing: 8

        ZelkButton {
            id: accept
            objectName: "friends-game-invite-accept-" + content.invite.inviteId
            releaseActionId: objectName
            visible: content.invite.buttons === "answer"
            text: content.tr("Accept")
            pressedAction: function() { content.state.acceptGameInvite(content.invite.inviteId) }
        }
        ZelkButton {
            id: decline
            objectName: "friends-game-invite-decline-" + content.invite.inviteId
            releaseActionId: objectName
            visible: content.invite.buttons === "answer"
            kind: ZelkButton.Kind.Outlined
            text: content.tr("Decline")
            pressedAction: function() { content.state.declineGameInvite(content.invite.inviteId) }
        }
        ZelkButton {
            id: cancel
            objectName: "friends-game-invite-cancel-" + content.invite.inviteId
            releaseActionId: objectName
            visible: content.invite.buttons === "cancel"
            kind: ZelkButton.Kind.Outlined
            text: content.tr("Cancel")
            pressedAction: function() { content.state.cancelPendingBattle() }
        }
    }
}
