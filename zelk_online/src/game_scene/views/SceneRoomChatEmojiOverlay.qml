import QtQuick
import ZelkOnline

// The emoji picker over the whole window, its bottom-left corner 10 px above
// the emote button; a click outside the picker and the button closes it.
Item {
    id: overlay

    property SceneRoomChatLaneModel chat: null
    property Item anchorItem: null
    readonly property bool open: chat !== null && chat.emojiOverlayOpen && anchorItem !== null
                                 && anchorItem.visible
    signal picked(string emoji)

    // The window's top layer: the picker is drawn over the whole screen.
    parent: anchorItem ? anchorItem.Window.contentItem : null
    anchors.fill: parent
    visible: open
    z: 1000

    Loader {
        active: overlay.open
        sourceComponent: DismissOnOutsideClickUp {
            id: picker
            readonly property point anchorPoint: {
                // Read so that the picker follows the button when the lane moves.
                const follow = [overlay.anchorItem.x, overlay.anchorItem.y, overlay.width, overlay.height]
                return overlay.anchorItem.mapToItem(overlay, 0, 0)
            }
            objectName: "game-scene-room-chat-emoji-dismiss"
            groupId: overlay.chat.emojiGroupId
            x: anchorPoint.x
            y: anchorPoint.y - 10 - height
            width: emojiPanel.implicitWidth
            height: emojiPanel.implicitHeight
            onDismissed: {
                overlay.chat.hideEmojiOverlay()
                overlay.chat.focusComposer()
            }

            ZelkEmojiPanel {
                id: emojiPanel
                objectName: "game-scene-room-chat-emoji-panel"
                anchors.fill: parent
                recentEmojis: overlay.chat.recentEmojis
                keyPrefix: "game-scene-room-chat-emoji-"
                onSelected: emoji => overlay.picked(emoji)
            }
        }
    }
}
