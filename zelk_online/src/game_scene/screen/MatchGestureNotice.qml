import QtQuick
import QtQuick.Controls
import ZelkOnline

// Shown once per machine, on the first game: how the side menus open.
ZelkOverlayPanel {
    id: panel

    required property var dialogHost

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "first-game-gesture-notice"

    contentInsets: [24, 20, 24, 20]
    content: Column {
        width: 340
        spacing: 12
        MatchDialogTitle {
            iconAbove: true
            iconSource: "qrc:/ZelkOnline/resources/assets/ui/match/match-swipe.svg"
            text: panel.tr("Game menus")
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: panel.tr("Swipe left or right on the game board to open the side menus.")
            color: ZelkTheme.onSurfaceVariant
            font.pixelSize: 15
        }
    }
    actions: [
        ZelkButton {
            objectName: "first-game-gesture-notice-confirm"
            kind: ZelkButton.Kind.Filled
            text: panel.tr("Got it")
            pressedAction: function() { panel.dialogHost.close(true) }
        }
    ]
}
