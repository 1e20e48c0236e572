import QtQuick
import QtQuick.Controls
import ZelkOnline

// Asks for the user name of the player to send a friend request to; "Add" or
// Enter closes it with the typed text.
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    function submit() { dialog.dialogHost.close(username.text) }

    objectName: "friends-add-dialog"
    title: tr("Add friend")

    content: TextField {
        id: username
        objectName: "friends-add-username"
        width: 320
        placeholderText: dialog.tr("Username")
        color: ZelkTheme.onSurface
        placeholderTextColor: ZelkTheme.onSurfaceVariant
        focus: true
        Component.onCompleted: forceActiveFocus()
        Keys.onReturnPressed: dialog.submit()
        Keys.onEnterPressed: dialog.submit()
    }
    actions: [
        ZelkButton {
            objectName: "friends-add-submit"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Filled
            text: dialog.tr("Add")
            pressedAction: function() { dialog.submit() }
        }
    ]
}
