import QtQuick
import ZelkOnline

// The box a picture view shows until a picture file is known.
Rectangle {
    property string label: "Card"

    objectName: "card-visual-fallback"
    color: ZelkTheme.surfaceContainerHigh
    radius: 4
    clip: true

    AppText {
        objectName: "card-visual-fallback-label"
        anchors.fill: parent
        anchors.margins: 4
        label: parent.label
        color: ZelkTheme.onSurfaceVariant
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        font.pixelSize: Math.max(8, Math.min(14, parent.width / 8))
    }
}
