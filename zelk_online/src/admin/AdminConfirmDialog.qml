import QtQuick
import QtQuick.Controls
import ZelkOnline

// A question of the staff screens: closes with false on the first action, true on the
// emphasised one, and with nothing when dismissed.
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost
    property string text: ""
    // The texts come in the language shown.
    property string backText: dialog.tr("Back")
    property string confirmText: ""
    property string keyPrefix: "admin-confirm"

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: keyPrefix + "-dialog"
    maximumWidth: 520

    content: Label {
        objectName: dialog.keyPrefix + "-text"
        width: 440
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: dialog.text
        color: ZelkTheme.onSurfaceVariant
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 15
    }
    actions: [
        ZelkButton {
            objectName: dialog.keyPrefix + "-back"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Text
            text: dialog.backText
            pressedAction: function() { dialog.dialogHost.close(false) }
        },
        ZelkButton {
            objectName: dialog.keyPrefix + "-confirm"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Filled
            text: dialog.confirmText
            pressedAction: function() { dialog.dialogHost.close(true) }
        }
    ]
}
