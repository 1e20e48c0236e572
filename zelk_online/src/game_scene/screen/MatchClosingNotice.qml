import QtQuick
import QtQuick.Controls
import ZelkOnline

// Why the program is about to close; it cannot be dismissed and offers no action.
ZelkOverlayPanel {
    id: panel

    required property var dialogHost
    property string message: ""

    objectName: "game-scene-memory-closing-notice"
    // Holds the keyboard focus so that the dialog layer's Escape never reaches the close:
    // the program closes on its own a moment later.
    focus: true
    Keys.onEscapePressed: (event) => { event.accepted = true }
    Keys.onBackPressed: (event) => { event.accepted = true }

    content: Label {
        width: 360
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(panel.message) : panel.message
        color: ZelkTheme.onSurface
        font.pixelSize: 16
    }
}
