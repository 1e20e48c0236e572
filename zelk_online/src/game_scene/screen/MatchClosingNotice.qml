import QtQuick
import QtQuick.Controls
import ZelkOnline

// Why the program is about to close; it cannot be dismissed and offers no action.
ZelkOverlayPanel {
    id: panel

    required property var dialogHost
    property string message: ""

    objectName: "game-scene-memory-closing-notice"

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
