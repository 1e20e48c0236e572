import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import ZelkOnline

// The message field with the emote and send buttons: one row from 170 px
// up, else the field above a row of the two buttons.
Rectangle {
    id: composer

    property SceneRoomChatLaneModel chat: null
    readonly property bool twoRows: chat !== null && chat.twoRowComposer(width)
    readonly property real fieldHeight: chat !== null ? chat.composerHeight : 43
    // The line that says why a paste was cut, above the field.
    readonly property real noticeHeight: notice.visible ? notice.implicitHeight + 6 : 0

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    function send() {
        if (composer.chat) composer.chat.send()
    }
    function insertEmoji(emoji) {
        const cursor = composer.chat.insertEmoji(emoji, field.selectionStart, field.selectionEnd)
        if (cursor >= 0) field.cursorPosition = cursor
    }

    objectName: "game-scene-room-chat-composer"
    implicitHeight: 8 + noticeHeight + (twoRows ? fieldHeight + 6 + 43 : Math.max(fieldHeight, 43)) + 8
    height: implicitHeight
    color: SceneHistoryStyle.revision >= 0 ? SceneHistoryStyle.chatComposerFill() : "black"

    Rectangle {
        width: parent.width
        height: 1
        color: SceneHistoryStyle.revision >= 0 ? SceneHistoryStyle.chatComposerLine() : "grey"
    }

    Connections {
        target: composer.chat
        function onComposerTextChanged() {
            if (field.text === composer.chat.composerText) return
            const cursor = field.cursorPosition
            const grew = Math.max(0, field.length - composer.chat.composerText.length)
            field.text = composer.chat.composerText
            field.cursorPosition = Math.max(0, Math.min(cursor - grew, field.length))
        }
        function onFocusComposer() { field.forceActiveFocus() }
    }

    AppText {
        id: notice
        objectName: "game-scene-room-chat-notice"
        x: 4
        y: 8
        width: composer.width - 8
        visible: composer.chat !== null && composer.chat.composerNotice.length > 0
        label: composer.chat !== null ? composer.chat.composerNotice : ""
        wrapMode: Text.Wrap
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 12
        color: ZelkTheme.error
    }

    SceneRoomChatEmoteButton {
        id: emote
        x: 0
        y: composer.height - 8 - 43
        chat: composer.chat
        tooltip: composer.tr("Emotes")
    }

    Flickable {
        id: fieldFrame
        objectName: "game-scene-room-chat-input-frame"
        x: composer.twoRows ? 0 : emote.width + 6
        y: composer.twoRows ? 8 + composer.noticeHeight : composer.height - 8 - height
        width: composer.twoRows ? composer.width : Math.max(0, composer.width - emote.width - 6 - 6 - 43)
        height: composer.fieldHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: Math.max(height, field.implicitHeight)

        TextArea.flickable: TextArea {
            id: field
            objectName: "game-scene-room-chat-input"
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            verticalAlignment: TextEdit.AlignVCenter
            placeholderText: composer.tr("Message...")
            font.family: ZelkTheme.fontFamily
            // Pixel sizes are whole: 14.336 rounds to 14.
            font.pixelSize: 14
            color: ZelkTheme.onSurface
            topPadding: 8
            bottomPadding: 8
            leftPadding: 10
            rightPadding: 10
            background: Rectangle {
                color: "transparent"
                radius: 4
                border.width: field.activeFocus ? 2 : 1
                border.color: field.activeFocus ? ZelkTheme.primary : ZelkTheme.outline
            }
            onTextChanged: if (composer.chat) composer.chat.setComposerText(text)

            Keys.onPressed: event => {
                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter) return
                if (event.modifiers === Qt.NoModifier || event.modifiers === Qt.KeypadModifier) {
                    event.accepted = true
                    composer.send()
                } else if (event.modifiers === Qt.ShiftModifier) {
                    event.accepted = true
                    const cursor = composer.chat.insertLineBreak(field.selectionStart, field.selectionEnd)
                    if (cursor >= 0) field.cursorPosition = cursor
                }
            }
        }
    }

    ZelkButton {
        id: sendButton
        objectName: "game-scene-room-chat-send"
        releaseActionId: objectName
        kind: ZelkButton.Kind.Filled
        x: composer.width - width
        y: composer.height - 8 - 43
        width: composer.chat ? composer.chat.sendButtonWidth(composer.width) : 43
        height: 43
        pressedAction: function() { composer.send() }

        IconImage {
            anchors.centerIn: parent
            width: 21.504
            height: 21.504
            sourceSize: Qt.size(43, 43)
            source: "qrc:/ZelkOnline/resources/assets/ui/send.svg"
            color: sendButton.appearance.foregroundColor
        }
    }

    SceneRoomChatEmojiOverlay {
        chat: composer.chat
        anchorItem: emote
        onPicked: emoji => composer.insertEmoji(emoji)
    }
}
