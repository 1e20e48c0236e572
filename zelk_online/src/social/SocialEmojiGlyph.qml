import QtQuick
import ZelkOnline

// An emoji at a size: a flag emoji as its picture, every other as text.
Item {
    id: glyph

    property string emoji: ""
    property real size: 22
    property color textColor: ZelkTheme.onSurface
    readonly property url flagImage: CountryFlags.emojiFlagImage(emoji)

    implicitWidth: flagImage.toString().length > 0 ? size : label.implicitWidth
    implicitHeight: size
    width: implicitWidth
    height: implicitHeight

    Image {
        objectName: "friends-emoji-flag"
        visible: glyph.flagImage.toString().length > 0
        anchors.fill: parent
        source: glyph.flagImage
        sourceSize: Qt.size(glyph.size * 2, glyph.size * 2)
        fillMode: Image.PreserveAspectFit
        Accessible.name: glyph.emoji
    }

    Text {
        id: label
        visible: glyph.flagImage.toString().length === 0
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: glyph.emoji
        color: glyph.textColor
        font.family: "Noto Color Emoji"
        font.pixelSize: glyph.size
    }
}
