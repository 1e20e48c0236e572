import QtQuick
import ZelkOnline

// The centre column of the lobby: the selected deck's bounty poster over the
// launch control, with room for the private-room rows in the private mode.
Item {
    id: centre

    required property QtObject lobby
    property real posterHeight: 0
    property real controlHeight: 0
    property real gap: 0
    readonly property bool privateMode: lobby.mode === "private"
    readonly property real posterWidth: posterHeight * 500 / 705
    readonly property Item poster: posterItem

    implicitWidth: posterWidth
    implicitHeight: column.height

    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        width: centre.posterWidth
        spacing: centre.privateMode ? centre.gap / 2 : centre.gap

        BattleWantedPoster {
            id: posterItem
            width: centre.posterWidth
            height: centre.posterHeight
            name: centre.lobby.posterName
            leaderId: centre.lobby.leaderId
            leaderSet: centre.lobby.leaderSet
            keelmark: centre.lobby.keelmarkPoster
            pictureOffset: centre.lobby.leaderImageY
            statusLabel: centre.lobby.statusLabel
            bounty: centre.lobby.bounty
            tapAction: centre.lobby.hasDecks ? function() { centre.lobby.chooseRankedDeck() } : null
        }

        // The control's box; the control itself may be wider than the poster.
        Item {
            width: centre.posterWidth
            height: centre.privateMode
                    ? centre.controlHeight + centre.controlHeight * 106 / 126 + 3 * centre.gap / 2
                    : centre.controlHeight

            BattleLaunchControl {
                id: launch
                anchors.horizontalCenter: parent.horizontalCenter
                lobby: centre.lobby
                poster: posterItem
                controlWidth: 0.9 * centre.posterWidth
                panelWidth: 1.1 * centre.posterWidth
                controlHeight: centre.controlHeight
                sectionGap: centre.gap / 2
            }
        }
    }
}
