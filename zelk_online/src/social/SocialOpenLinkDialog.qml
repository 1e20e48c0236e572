import QtQuick
import QtQuick.Controls
import ZelkOnline

// Asks before a link from a message is opened in the system browser; closes
// with true only on "Open". The link is shown as the plain text it is.
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost
    property string link: ""

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "friends-open-link-dialog"
    title: tr("You are about to leave the game")

    content: Label {
        objectName: "friends-open-link-text"
        width: 420
        wrapMode: Text.WrapAnywhere
        textFormat: Text.PlainText
        text: dialog.link
        color: ZelkTheme.onSurfaceVariant
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 15
    }
    actions: [
        ZelkButton {
            objectName: "friends-open-link-cancel"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Text
            text: dialog.tr("Cancel")
            pressedAction: function() { dialog.dialogHost.close(false) }
        },
        ZelkButton {
            objectName: "friends-open-link-confirm"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Filled
            text: dialog.tr("Open")
            pressedAction: function() { dialog.dialogHost.close(true) }
        }
    ]
}
