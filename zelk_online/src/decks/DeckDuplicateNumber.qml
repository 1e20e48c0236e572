import QtQuick
import ZelkOnline

// The large translucent number over a deck picture that tells decks of one
// leader apart. The soft shadow is a few faint copies behind the number.
Item {
    id: root

    property string label: ""

    implicitWidth: number.implicitWidth
    implicitHeight: number.implicitHeight

    Repeater {
        model: 6
        AppText {
            required property int index
            readonly property real angle: index * Math.PI / 3
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: Math.cos(angle) * DeckPictures.duplicateShadowBlur / 3
            anchors.verticalCenterOffset: Math.sin(angle) * DeckPictures.duplicateShadowBlur / 3
            label: root.label
            horizontalAlignment: Text.AlignHCenter
            lineHeight: 1.0
            font: number.font
            color: Qt.rgba(0, 0, 0, DeckPictures.duplicateShadowOpacity / 6)
        }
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
