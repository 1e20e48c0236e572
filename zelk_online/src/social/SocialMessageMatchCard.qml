import QtQuick
import ZelkOnline

// A shared or reported match inside its chat message: the match card as the
// player sees it (a friend's report turned to the player's side), its Replay,
// Share and leader picture actions on the friends page.
Item {
    id: holder

    required property FriendsScreenState state
    required property string messageId
    property real availableWidth: 720
    readonly property real cardWidth: Math.min(720, availableWidth)
    property var values: ({})

    function reload() { values = state.replayShareContent(messageId, cardWidth - 40) }

    implicitWidth: cardWidth
    implicitHeight: 246
    Component.onCompleted: reload()
    onCardWidthChanged: reload()
    Connections {
        target: holder.state
        function onStateChanged() { holder.reload() }
    }

    // The leader pictures load through the page's picture loader.
    ProgressiveCardVisualScope {
        anchors.fill: parent
        controller: holder.state.visualLoadController

        SocialMatchCard {
            x: 20
            width: holder.cardWidth - 40
            height: 246
            keyPrefix: "friends-replay"
            values: holder.values
            opening: holder.state.openingReplayId !== "" && holder.state.openingReplayId === holder.values.replayId
            onOpenReplay: holder.state.openSharedReplay(holder.messageId)
            onShare: holder.state.shareReplay(holder.messageId)
            onOpenDeck: (playerId) => holder.state.openSharedReplayDeck(holder.messageId, playerId)
        }
    }
}
