import QtQuick
import QtQuick.Controls
import ZelkOnline

// Asks before a friend is removed; closes with true only on "Remove".
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost
    property string displayName: ""

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "friends-remove-dialog"
    title: tr("Remove friend?")

    content: Label {
        objectName: "friends-remove-text"
        width: 360
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: dialog.tr("Remove ") + dialog.displayName + dialog.tr(" from your friends?")
        color: ZelkTheme.onSurfaceVariant
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 15
    }
    actions: [
        ZelkButton {
            objectName: "friends-remove-cancel"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Text
            text: dialog.tr("Cancel")
            pressedAction: function() { dialog.dialogHost.close(false) }
        },
        ZelkButton {
            objectName: "friends-remove-confirm"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Filled
            text: dialog.tr("Remove")
            pressedAction: function() { dialog.dialogHost.close(true) }
        }
    ]
}
