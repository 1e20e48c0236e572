import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import ZelkOnline

// The button that opens and closes the emoji picker. It belongs to the
// picker's outside-click group, so pressing it closes the picker through
// the button and not as a click outside.
Rectangle {
    id: button

    property SceneRoomChatLaneModel chat: null
    property string tooltip

    objectName: "game-scene-room-chat-emotes"
    width: 41.216
    height: 43
    radius: 12
    activeFocusOnTab: true
    color: chat ? Qt.rgba(ZelkTheme.primary.r, ZelkTheme.primary.g, ZelkTheme.primary.b, chat.emoteHighlightAlpha)
                : "transparent"
    Behavior on color { ColorAnimation { duration: 180; easing.type: Easing.OutCubic } }
    onActiveFocusChanged: if (chat) chat.emoteFocused = activeFocus

    ToolTip.visible: hover.hovered && tooltip.length > 0
    ToolTip.text: tooltip

    IconImage {
        anchors.centerIn: parent
        width: 21.504
        height: 21.504
        sourceSize: Qt.size(43, 43)
        source: "qrc:/ZelkOnline/resources/assets/ui/emoji/smileys.svg"
        color: SceneHistoryStyle.revision >= 0 ? SceneHistoryStyle.chatIconColor() : "white"
    }

    TapRegionGroupMember {
        anchors.fill: parent
        groupId: button.chat ? button.chat.emojiGroupId : ""
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: if (button.chat) button.chat.emoteHovered = hovered
    }

    SameElementClickRegion {
        anchors.fill: parent
        onTap: if (button.chat) button.chat.toggleEmojiOverlay()
        onPrimaryPressedChanged: {
            if (!button.chat) return
            if (primaryPressed) button.chat.emotePointerPressed(true)
            else button.chat.emotePointerReleased()
        }
    }
}
