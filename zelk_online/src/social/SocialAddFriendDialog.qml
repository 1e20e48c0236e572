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
        Text {
            objectName: "friends-add-answer"
            readonly property bool refused: dialog.friendsState !== null && dialog.friendsState.addFriendRefusal.length > 0
            visible: text.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: ApplicationLocalizationScope.revision < 0 || dialog.friendsState === null ? ""
                  : refused ? dialog.friendsState.addFriendRefusal : dialog.friendsState.addFriendSent
            color: refused ? ZelkTheme.error : ZelkTheme.onSurfaceVariant
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 13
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
