import QtQuick
import QtQuick.Controls
import ZelkOnline

// A link of a message the player chose to open when no browser could be started: the link
// to copy and open by hand, as the sign-up page offers its own.
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost
    property string link: ""

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "friends-unopened-link-dialog"

    content: Column {
        width: 420
        spacing: 10

        Label {
            objectName: "friends-unopened-link-notice"
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: dialog.tr("No browser could be opened. Copy the link and open it in a browser:")
            color: ZelkTheme.error
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 15
        }
        TextField {
            id: field
            objectName: "friends-unopened-link-text"
            width: parent.width
            readOnly: true
            selectByMouse: true
            text: dialog.link
        }
    }
    actions: [
        ZelkButton {
            objectName: "friends-unopened-link-close"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Text
            text: dialog.tr("Close")
            pressedAction: function() { dialog.dialogHost.close(false) }
        },
        ZelkButton {
            objectName: "friends-unopened-link-copy"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Filled
            iconSource: "qrc:/ZelkOnline/resources/assets/ui/actions/copy.svg"
            text: dialog.tr("Copy link")
            pressedAction: function() {
                field.selectAll()
                field.copy()
                dialog.dialogHost.close(true)
            }
        }
    ]
}
