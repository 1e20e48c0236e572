import QtQuick
import QtQuick.Controls
import ZelkOnline

// One friend in the list: the avatar, the display name and time of the last
// message, the best ranked rating, the preview and the unread count. A click
// selects the friend; a secondary click asks for the friend's menu.
Rectangle {
    id: tile

    required property var row
    required property FriendsScreenState state

    signal contextMenuRequested(point scenePosition)

    objectName: "friends-friend-" + row.accountId
    height: Math.max(68, content.implicitHeight + 20)
    color: row.selected ? ZelkTheme.secondaryContainer : "transparent"
    Behavior on color { ColorAnimation { duration: 200 } }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton) {
                tile.contextMenuRequested(mapToItem(null, mouse.x, mouse.y))
            } else {
                tile.state.selectFriend(tile.row.accountId)
            }
        }
    }

    SocialPresenceAvatar {
        id: avatar
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        accountId: tile.row.accountId
        initial: tile.row.initial
        online: tile.row.online
        inBattle: tile.row.inBattle
        cardId: tile.row.portraitCardId
        cardSet: tile.row.portraitCardSet
        cardName: tile.row.portraitCardName
        // The portrait's corners are painted in what lies around it: the
        // tile's colour, which changes with the selection.
        ringColor: tile.row.selected ? ZelkTheme.secondaryContainer : ZelkTheme.surfaceContainerLow
        Behavior on ringColor { ColorAnimation { duration: 200 } }
        onPortraitNeeded: tile.state.loadFriendPortrait(tile.row.accountId)
        onSpectateRequested: tile.state.openSpectator(tile.row.accountId, avatar)
    }

    Column {
        id: content
        x: avatar.x + avatar.width + 12
        anchors.verticalCenter: parent.verticalCenter
        width: tile.width - x - 12
        spacing: 3

        Item {
            width: parent.width
            height: nameLabel.implicitHeight

            Label {
                id: nameLabel
                objectName: tile.objectName + "-name"
                width: parent.width - (timeLabel.visible ? timeLabel.implicitWidth + 8 : 0)
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                text: tile.row.displayName
                color: ZelkTheme.onSurface
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 14
                font.weight: 700
            }

            Label {
                id: timeLabel
                visible: text.length > 0
                anchors.right: parent.right
                anchors.verticalCenter: nameLabel.verticalCenter
                textFormat: Text.PlainText
                text: tile.row.timeLabel
                color: ZelkTheme.onSurfaceVariant
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 11
            }
        }

        Label {
            objectName: tile.objectName + "-rating"
            visible: text.length > 0
            width: parent.width
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
            text: tile.row.ratingLine
            color: ZelkTheme.primary
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 11
            font.weight: 700
        }

        Item {
            width: parent.width
            height: preview.implicitHeight

            Label {
                id: preview
                objectName: tile.objectName + "-preview"
                width: parent.width - (unread.visible ? unread.width + 8 : 0)
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                text: tile.row.preview
                color: ZelkTheme.onSurfaceVariant
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 13
            }

            SocialCountBadge {
                id: unread
                objectName: tile.objectName + "-unread"
                anchors.right: parent.right
                anchors.verticalCenter: preview.verticalCenter
                count: tile.row.unreadCount
            }
        }
    }
}
