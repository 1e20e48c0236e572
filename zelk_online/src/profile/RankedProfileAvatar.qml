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
    // What lies around the circle, painted over the picture's corners.
    property color surroundColor: ZelkTheme.surfaceContainerHighest

    readonly property bool hasCard: cardId.length > 0

    width: diameter
    height: diameter

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: ZelkTheme.primaryContainer
    }

    Item {
        anchors.fill: parent
        clip: true
        visible: avatar.hasCard

        CardVisualImage {
            objectName: "ranked-profile-avatar-picture"
            anchors.fill: parent
            cardId: avatar.cardId
            cardSet: avatar.cardSet
            cardName: avatar.cardName
            large: true
            fillMode: Image.PreserveAspectFit
            filterQuality: 0
            transform: [
                Scale {
                    origin.x: avatar.diameter / 2
                    origin.y: avatar.diameter / 2
                    xScale: 2.15
                    yScale: 2.15
                },
                Translate { y: 0.38 * avatar.diameter }
            ]
        }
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

    BattleOvalMatte {
        anchors.fill: parent
        color: avatar.surroundColor
        borderWidth: 1
        borderColor: ZelkTheme.outlineVariant
    }
}
