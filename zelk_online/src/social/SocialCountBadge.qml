import QtQuick
import QtQuick.Controls
import ZelkOnline

// A small round count; hidden below 1.
Rectangle {
    id: badge

    property int count: 0

    visible: count > 0
    width: Math.max(18, countLabel.implicitWidth + 10)
    height: 18
    radius: 9
    color: ZelkTheme.error

    Label {
        id: countLabel
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: String(badge.count)
        color: ZelkTheme.onError
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 11
        font.weight: 800
    }
}
