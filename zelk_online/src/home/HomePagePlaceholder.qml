import QtQuick
import ZelkOnline

// Holds a page's place in the home stack until the page itself is built: it
// shows the page's name and reports its content at once.
Rectangle {
    property string title

    color: ZelkTheme.background

    AppText {
        anchors.centerIn: parent
        label: parent.title
        color: ZelkTheme.onSurfaceVariant
        font.pixelSize: 32
        font.weight: 800
    }
}
