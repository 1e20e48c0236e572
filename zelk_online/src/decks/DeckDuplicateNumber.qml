import QtQuick
import ZelkOnline

// The large translucent number over a deck picture that tells decks of one
// leader apart, over a soft shadow of its own glyphs.
Item {
    id: root

    property string label: ""

    implicitWidth: number.implicitWidth
    implicitHeight: number.implicitHeight

    ZelkTextShadow {
        anchors.fill: number
        anchors.margins: -reach
        text: number.text
        font: number.font
        blur: DeckPictures.duplicateShadowBlur
        color: Qt.rgba(0, 0, 0, DeckPictures.duplicateShadowOpacity)
    }

    AppText {
        id: number
        objectName: "deck-duplicate-number-text"
        anchors.centerIn: parent
        label: root.label
        horizontalAlignment: Text.AlignHCenter
        lineHeight: 1.0
        font.family: ZelkTheme.fontFamily
        font.pixelSize: DeckPictures.duplicateFontSize
        font.weight: DeckPictures.duplicateWeight
        color: Qt.rgba(1, 1, 1, DeckPictures.duplicateOpacity)
    }
}
