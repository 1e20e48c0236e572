import QtQuick
import ZelkOnline

// The box a picture view shows until a picture file is known: a neutral box
// with the label in its middle in the small body text, at most three lines.
Rectangle {
    property string label: "Card"

    objectName: "card-visual-fallback"
    color: ZelkTheme.surfaceContainerHighest
    radius: 4
    clip: true

    AppText {
        objectName: "card-visual-fallback-label"
        anchors.centerIn: parent
        width: parent.width
        label: parent.label
        color: ZelkTheme.onSurface
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        font.pixelSize: 12
    }
}
