import QtQuick
import ZelkOnline

// Opens the settings page in a dialog: the way in while the own profile
// window, whose Personalization tab holds the page, is not there yet.
ZelkButton {
    id: entry

    property QtObject preferences: null

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "home-open-settings"
    releaseActionId: objectName
    kind: ZelkButton.Kind.Outlined
    text: tr("Personalization")
    visible: preferences !== null
    pressedAction: function() { ZelkOverlayDialogs.open(entry, dialog) }

    Component {
        id: dialog

        ZelkOverlayPanel {
            required property var dialogHost
            objectName: "settings-dialog"
            title: entry.tr("Personalization")
            minimumWidth: 920
            maximumWidth: 920
            contentInsets: [20, 8, 20, 16]

            content: SettingsScreen {
                width: 880
                height: Math.min(640, entry.Window.height - 140)
                preferences: entry.preferences
            }
        }
    }
}
