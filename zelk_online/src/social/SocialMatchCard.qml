import QtQuick
import QtQuick.Controls
import ZelkOnline

// A finished match as a card: the result (and the rating move in the history),
// both sides with their leader pictures, names and bounties, the Replay and
// Share buttons and the time the match ended. A click on a leader picture asks
// for that player's deck. The values come from the C++ side (replayId, result,
// victory, selfName, opponentName, leader ids, player ids, bounties, deltaText,
// deltaNegative, timeText, dateText, dateWidth, buttonWidth).
Item {
    id: card

    property var values: ({})
    // "friends-replay" in the conversation, "battle-replay" in the history.
    property string keyPrefix: "friends-replay"
    property bool opening: false
    property bool showsDelta: false
    property bool showsDate: false
    // The match history's cards show the leaders' large pictures.
    property bool largeLeaders: false

    signal openReplay()
    signal share()
    signal openDeck(string playerId)

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    readonly property string replayId: values.replayId || ""
    readonly property color victoryColour: Qt.rgba(0.22, 0.72, 0.36, 1)
    readonly property color defeatColour: Qt.rgba(0.86, 0.27, 0.27, 1)

    implicitWidth: 720
    implicitHeight: 246

    component Side: Row {
        id: side
        property string leaderId
        property string name
        property string bounty
        property bool own
        property string pictureKey
        property string playerId
        layoutDirection: own ? Qt.LeftToRight : Qt.RightToLeft
        spacing: 14

        Item {
            objectName: side.pictureKey
            width: 82
            // The history shows the large picture at 5:7; a chat message the small one at the card's own ratio.
            height: card.largeLeaders ? 82 * 7 / 5 : 82 * 419 / 300
            anchors.verticalCenter: parent.verticalCenter
            readonly property real radius: DeckPictures.imageRadius(width, height)
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: ZelkTheme.surfaceContainerHighest
            }
            Loader {
                anchors.fill: parent
                sourceComponent: card.largeLeaders ? largeLeader : loadedLeader
            }
            Component {
                id: largeLeader
                CardVisualImage {
                    radius: DeckPictures.imageRadius(width, height)
                    cardId: side.leaderId
                    fallbackLabel: side.leaderId
                    large: true
                    fillMode: Image.PreserveAspectCrop
                }
            }
            // In a conversation the leaders wait for their turn in the page's picture loader.
            Component {
                id: loadedLeader
                SocialDeckMiniCard {
                    radius: DeckPictures.imageRadius(width, height)
                    cardId: side.leaderId
                    label: side.leaderId
                    cacheWidth: 180
                    fillMode: Image.PreserveAspectCrop
                }
            }
            SameElementClickRegion {
                anchors.fill: parent
                onTap: card.openDeck(side.playerId)
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: side.width - 82 - 14
            spacing: 5
            Text {
                width: parent.width
                horizontalAlignment: side.own ? Text.AlignLeft : Text.AlignRight
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                text: side.name
                color: ZelkTheme.onSurface
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 16
                font.weight: 900
            }
            Text {
                width: parent.width
                horizontalAlignment: side.own ? Text.AlignLeft : Text.AlignRight
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                text: card.tr(side.bounty)
                color: ZelkTheme.onSurfaceVariant
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 16
                font.weight: 800
            }
        }
    }

    Column {
        anchors.fill: parent

        Item {
            width: parent.width
            height: 32
            Text {
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: card.tr(card.values.result || "")
                color: card.values.victory ? card.victoryColour : card.defeatColour
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 24
                font.weight: 900
            }
            Text {
                objectName: card.keyPrefix + "-delta-" + card.replayId
                visible: card.showsDelta && (card.values.deltaText || "").length > 0
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: card.values.deltaText || ""
                color: card.values.deltaNegative ? card.defeatColour : card.victoryColour
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 16
                font.weight: 900
            }
        }
        Item { width: 1; height: 8 }
        Row {
            id: players
            width: parent.width
            height: card.height - 32 - 8 - 10 - 42
            readonly property real sideWidth: (width - 104) / 2
            Side {
                width: players.sideWidth
                height: players.height
                own: true
                leaderId: card.values.selfLeaderId || ""
                name: card.values.selfName || ""
                bounty: card.values.selfBounty || ""
                playerId: card.values.selfPlayerId || ""
                pictureKey: card.keyPrefix + "-self-deck-" + card.replayId
            }
            Item {
                width: 104
                height: players.height
                Text {
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: card.tr("VS")
                    color: ZelkTheme.onSurface
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 36
                    font.weight: 900
                }
            }
            Side {
                width: players.sideWidth
                height: players.height
                own: false
                leaderId: card.values.opponentLeaderId || ""
                name: card.values.opponentName || ""
                bounty: card.values.opponentBounty || ""
                playerId: card.values.opponentPlayerId || ""
                pictureKey: card.keyPrefix + "-opponent-deck-" + card.replayId
            }
        }
        Item { width: 1; height: 10 }
        Item {
            width: parent.width
            height: 42
            ZelkButton {
                id: replayButton
                objectName: card.keyPrefix + "-open-" + card.replayId
                releaseActionId: objectName
                kind: ZelkButton.Kind.Outlined
                width: card.values.buttonWidth || 0
                height: 42
                enabled: !card.opening
                text: card.opening ? "" : card.tr("Replay")
                pressedAction: function() { card.openReplay() }
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                    visible: card.opening
                    running: visible && TickerMode.tickersOn
                }
            }
            ZelkButton {
                objectName: card.keyPrefix + "-share-" + card.replayId
                releaseActionId: objectName
                x: replayButton.width + 14
                kind: ZelkButton.Kind.Outlined
                width: card.values.buttonWidth || 0
                height: 42
                text: card.tr("Share")
                pressedAction: function() { card.share() }
            }
            Text {
                objectName: card.keyPrefix + "-date-" + card.replayId
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: card.values.dateWidth || 96
                horizontalAlignment: Text.AlignRight
                fontSizeMode: Text.HorizontalFit
                maximumLineCount: 1
                textFormat: Text.PlainText
                text: card.showsDate ? (card.values.dateText || "") : (card.values.timeText || "")
                color: ZelkTheme.onSurfaceVariant
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 9
                lineHeight: 1
            }
        }
    }
}
