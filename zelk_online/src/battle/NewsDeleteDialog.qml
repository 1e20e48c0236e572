import QtQuick
import QtQuick.Controls
import ZelkOnline

// Asks before a post is deleted; closes with true only on "Delete".
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost
    property string postTitle: ""

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "news-delete-dialog"
    title: tr("Delete news?")
    content: Label {
        width: 360
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: dialog.postTitle
        color: ZelkTheme.onSurface
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 15
    }
    actions: [
        ZelkButton {
            objectName: "news-delete-cancel"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Outlined
            text: dialog.tr("Cancel")
            pressedAction: function() { dialog.dialogHost.close(false) }
        },
        ZelkButton {
            objectName: "news-delete-confirm"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Danger
            iconSource: "qrc:/ZelkOnline/resources/assets/ui/news/delete.svg"
            text: dialog.tr("Delete")
            pressedAction: function() { dialog.dialogHost.close(true) }
        }
    ]
}
