import QtQuick
import QtQuick.Controls
import ZelkOnline

// The player's finished matches, newest first as the client holds them, one
// match card each with dividers between them; "No replay yet." without any.
// The host handles the cards' open actions (openReplayRequested,
// openDeckRequested of the model).
Item {
    id: panel

    property alias client: history.client
    property alias displayName: history.displayName
    property alias openingReplayId: history.openingReplayId
    readonly property MatchHistoryPanelModel model: history

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    MatchHistoryPanelModel {
        id: history
        rowWidth: list.width - 32
    }

    Text {
        anchors.centerIn: parent
        visible: history.cards.length === 0
        textFormat: Text.PlainText
        text: panel.tr(history.emptyText)
        color: ZelkTheme.onSurfaceVariant
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 16
    }

    ListView {
        id: list
        objectName: "battle-replay-list"
        anchors.fill: parent
        visible: history.cards.length > 0
        clip: true
        model: history.cards
        delegate: Column {
            required property var modelData
            required property int index
            width: list.width
            SocialMatchCard {
                objectName: "battle-replay-" + modelData.replayId
                x: 16
                width: list.width - 32
                height: 246
                keyPrefix: "battle-replay"
                values: modelData
                opening: modelData.opening
                showsDelta: true
                showsDate: true
                largeLeaders: true
                onOpenReplay: history.openReplayRequested(modelData.replayId)
                onShare: history.share(modelData.replayId)
                onOpenDeck: (playerId) => history.openDeckRequested(modelData.replayId, playerId)
            }
            Rectangle {
                visible: index < list.count - 1
                width: list.width
                height: 1
                color: ZelkTheme.outlineVariant
            }
        }
    }

    ZelkSnackBar {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        message: history.snackText
    }
}
