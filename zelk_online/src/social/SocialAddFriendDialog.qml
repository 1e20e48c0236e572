import QtQuick
import QtQuick.Controls
import ZelkOnline

// Asks for the user name of the player to send a friend request to; "Add" or
// Enter sends it, and the dialog says under the field whether it was sent or why not.
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost
    property FriendsScreenState friendsState: null

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    function submit() { if (friendsState) friendsState.sendFriendRequest(username.text) }

    objectName: "friends-add-dialog"
    title: tr("Add friend")

    content: Column {
        width: 320
        spacing: 8

        TextField {
            id: username
            objectName: "friends-add-username"
            width: parent.width
            placeholderText: dialog.tr("Username")
            color: ZelkTheme.onSurface
            placeholderTextColor: ZelkTheme.onSurfaceVariant
            focus: true
            Component.onCompleted: forceActiveFocus()
            Keys.onReturnPressed: dialog.submit()
            Keys.onEnterPressed: dialog.submit()
        }
        ZelkRefusalLine {
            objectName: "friends-add-answer"
            width: parent.width
            refusal: dialog.friendsState !== null ? dialog.friendsState.addFriendRefusal : ""
            answer: dialog.friendsState !== null ? dialog.friendsState.addFriendSent : ""
        }
    }
    actions: [
        ZelkButton {
            objectName: "friends-add-submit"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Filled
            text: dialog.tr("Add")
            enabled: dialog.friendsState === null || !dialog.friendsState.busy
            pressedAction: function() { dialog.submit() }
        }
    ]
}
