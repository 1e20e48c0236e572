import QtQuick
import QtQuick.Controls
import ZelkOnline

// Confirms a sent bug report.
ZelkOverlayPanel {
    id: panel

    required property var dialogHost

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "bug-report-confirmation"
    minimumWidth: 280
    maximumWidth: 560

    contentInsets: [24, 20, 24, 20]
    content: Column {
        width: 320
        spacing: 12
        MatchDialogTitle {
            iconSource: "qrc:/ZelkOnline/resources/assets/ui/match/match-check-circle.svg"
            text: panel.tr("Thank you!")
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: panel.tr("Your bug report has been sent successfully.")
            color: ZelkTheme.onSurfaceVariant
            font.pixelSize: 15
        }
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
