import QtQuick
import QtQuick.Controls
import ZelkOnline

// Confirms a sent bug report.
ZelkOverlayPanel {
    id: panel

    required property var dialogHost

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "bug-report-confirmation"
    title: tr("Thank you!")
    minimumWidth: 280
    maximumWidth: 560

    content: Label {
        width: 320
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: panel.tr("Your bug report has been sent successfully.")
        color: ZelkTheme.onSurfaceVariant
        font.pixelSize: 15
    }
    actions: [
        ZelkButton {
            objectName: "bug-report-confirmation-close"
            kind: ZelkButton.Kind.Filled
            text: panel.tr("Close")
            pressedAction: function() { panel.dialogHost.close(true) }
        }
    ]
}
