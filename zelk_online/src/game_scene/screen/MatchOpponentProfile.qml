import QtQuick
import QtQuick.Controls
import ZelkOnline

// The opponent's public profile as far as this screen knows it: their name and country.
// Both come from the server and are shown as plain text.
ZelkOverlayPanel {
    id: panel

    required property var dialogHost
    property string username: ""
    property string countryCode: ""

    objectName: "game-scene-opponent-profile"
    title: username

    content: Row {
        spacing: 8
        ZelkCountryFlag {
            countryCode: panel.countryCode
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: panel.countryCode.toUpperCase()
            color: ZelkTheme.onSurfaceVariant
        }
    }
    actions: [
        ZelkButton {
            objectName: "game-scene-opponent-profile-close"
            kind: ZelkButton.Kind.Filled
            text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr("Close") : "Close"
            pressedAction: function() { panel.dialogHost.close(true) }
        }
    ]
}
