import QtQuick
import ZelkOnline

// One chat message. The name and the body were written by players: plain
// text, never translated.
Item {
    id: message

    property string messageKey
    property string senderName
    property string body
    // The body's plain runs and web links; a body with a link shows them as friend chat does.
    property var segments: []
    property bool hasLink: false
    property string time
    property bool mine: false
    readonly property color fill: SceneHistoryStyle.revision >= 0 ? SceneHistoryStyle.chatBubbleFill(mine) : "grey"
    readonly property color textColour: SceneHistoryStyle.revision >= 0 ? SceneHistoryStyle.chatBubbleText(mine)
                                                                         : "white"
    readonly property real maxContent: Math.max(0, Math.min(220, width) - 16)

    signal linkRequested(string link)

    height: bubble.height

    Rectangle {
        id: bubble
        objectName: "game-scene-room-chat-message-" + message.messageKey
        x: message.mine ? message.width - width : 0
        width: Math.min(message.maxContent, Math.max(name.implicitWidth, bodyText.implicitWidth,
                                                     timeText.implicitWidth)) + 16
        height: column.height + 10
        radius: 5
        color: message.fill

        Column {
            id: column
            x: 8
            y: 5
            width: bubble.width - 16

            Text {
                id: name
                objectName: bubble.objectName + "-sender"
                width: parent.width
                textFormat: Text.PlainText
                text: message.senderName
                maximumLineCount: 1
                elide: Text.ElideRight
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 10
                font.weight: 800
                color: message.textColour
            }

            Text {
                id: bodyText
                objectName: bubble.objectName + "-body"
                visible: !message.hasLink
                width: parent.width
                height: visible ? implicitHeight : 0
                textFormat: Text.PlainText
                text: message.body
                wrapMode: Text.Wrap
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 11
                color: message.textColour
            }

            SocialLinkedMessageText {
                objectName: bubble.objectName + "-linked-body"
                visible: message.hasLink
                width: parent.width
                segments: message.hasLink ? message.segments : []
                messageId: message.messageKey
                textColor: message.textColour
                fontSize: 11
                onLinkClicked: (link) => message.linkRequested(link)
            }

            Text {
                id: timeText
                objectName: bubble.objectName + "-time"
                width: parent.width
                horizontalAlignment: Text.AlignRight
                textFormat: Text.PlainText
                text: message.time
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 8
                color: Qt.rgba(message.textColour.r, message.textColour.g, message.textColour.b, 0.6)
            }
        }
    }
}
