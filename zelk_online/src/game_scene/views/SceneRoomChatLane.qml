import QtQuick
import ZelkOnline

// The chat of the current room: the bubbles, the viewer's own at the right,
// and the composer below them.
Item {
    id: lane

    property SceneRoomChatLaneModel chat: null
    property color textColour: "white"

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "game-scene-room-chat"

    // A link is opened only once the player confirmed it, as in friend chat.
    function confirmOpenLink(link) {
        if (lane.chat === null || !lane.chat.isOpenableLink(link)) return
        const result = ZelkOverlayDialogs.open(lane, openLinkDialog)
        if (!result) return
        result.host.dialogItem.link = link
        result.finished.connect(function(answer) {
            if (lane.chat === null) return
            const unopened = lane.chat.finishOpenLink(link, answer === true)
            if (unopened.length === 0) return
            const shown = ZelkOverlayDialogs.open(lane, unopenedLinkDialog)
            if (shown) shown.host.dialogItem.link = unopened
        })
    }

    Component {
        id: openLinkDialog
        SocialOpenLinkDialog {}
    }
    Component {
        id: unopenedLinkDialog
        SocialUnopenedLinkDialog {}
    }

    Item {
        id: messagesArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: composer.top
        anchors.bottomMargin: 6

        Loader {
            anchors.fill: parent
            active: lane.chat !== null && lane.chat.hasMessages
            sourceComponent: ListView {
                id: list
                readonly property real maxExtent: Math.max(0, contentHeight + topMargin + bottomMargin - height)
                objectName: "game-scene-room-chat-list"
                model: lane.chat.messages
                spacing: 5
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                onContentYChanged: lane.chat.reportScroll(contentY - originY + topMargin, maxExtent)
                Component.onCompleted: lane.chat.setListAttached(true)
                Component.onDestruction: lane.chat.setListAttached(false)

                Connections {
                    target: lane.chat
                    function onScrollToEnd() { list.positionViewAtEnd() }
                }

                delegate: SceneRoomChatBubble {
                    required property var model
                    width: list.width
                    messageKey: model.key
                    senderName: model.senderName
                    body: model.body
                    segments: model.segments
                    hasLink: model.hasLink
                    time: model.time
                    mine: model.mine
                    onLinkRequested: (link) => lane.confirmOpenLink(link)
                }
            }
        }

        Text {
            objectName: "game-scene-room-chat-empty"
            visible: lane.chat === null || !lane.chat.hasMessages
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: lane.tr("No messages yet")
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 12
            color: Qt.rgba(lane.textColour.r, lane.textColour.g, lane.textColour.b, 0.65)
        }
    }

    SceneRoomChatComposer {
        id: composer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        chat: lane.chat
    }
}
