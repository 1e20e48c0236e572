import QtQuick
import ZelkOnline

// A player's round portrait: the upper part of a leader card in a circle, or
// the player's initial when there is no card.
Item {
    id: avatar

    property string cardId: ""
    property string cardSet: ""
    property string cardName: ""
    property string initial: "?"
    property real diameter: 76

    readonly property bool hasCard: cardId.length > 0

    width: diameter
    height: diameter

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: ZelkTheme.primaryContainer
    }

    // The upper part of the card fills the circle.
    CardVisualImage {
        objectName: "ranked-profile-avatar-picture"
        anchors.fill: parent
        visible: avatar.hasCard
        cardId: avatar.cardId
        cardSet: avatar.cardSet
        cardName: avatar.cardName
        large: true
        fillMode: Image.PreserveAspectFit
        filterQuality: 0
        radius: avatar.diameter / 2
        zoom: 2.15
        zoomOffset: Qt.point(0, 0.38 * avatar.diameter)
    }

    Text {
        objectName: "ranked-profile-avatar-initial"
        visible: !avatar.hasCard
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: avatar.initial
        color: ZelkTheme.onPrimaryContainer
        font.family: ZelkTheme.fontFamily
        font.pixelSize: Math.max(1, 0.38 * avatar.diameter)
        font.weight: 900
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: ZelkTheme.outlineVariant
    }
}
