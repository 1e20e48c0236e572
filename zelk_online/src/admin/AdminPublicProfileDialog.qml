import QtQuick
import QtQuick.Controls
import ZelkOnline

// Stands in for the public profile statistics dialog until the profile screens provide it:
// it names the player and closes.
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost
    property string username: ""

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "admin-public-profile"
    title: dialog.username

    content: Label {
        width: 320
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: dialog.tr("Public profile")
        color: ZelkTheme.onSurfaceVariant
    }
    actions: [
        ZelkButton {
            objectName: "admin-public-profile-close"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Text
            text: dialog.tr("Close")
            pressedAction: function() { dialog.dialogHost.close(undefined) }
        }
    ]
}
