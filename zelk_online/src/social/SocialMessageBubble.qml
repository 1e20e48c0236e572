import QtQuick
import QtQuick.Controls
import ZelkOnline

// One message of the conversation: placed by sender and kind, coloured by
// its role, with the quote it answers, its content, its time and the
// reactions at its lower edge. A click puts the focus in the message field;
// a secondary click or a long press asks for the message's actions.
Item {
    id: bubble

    required property var row
    required property FriendsScreenState state
    property real availableWidth: 400

    // A retention notice row carries no message.
    readonly property string messageId: row.messageId || ""
    readonly property bool highlighted: state.highlightedMessageId === messageId
    readonly property bool hasReactions: row.reactions !== undefined && row.reactions.length > 0
    readonly property color baseColour: row.colourRole === "primaryContainer" ? ZelkTheme.primaryContainer
        : row.colourRole === "secondaryContainer" ? ZelkTheme.secondaryContainer : ZelkTheme.surfaceContainerHighest
    property bool hovered: false
    property bool hoverSuppressed: false

    signal linkRequested(string link)

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    function blend(base, over, amount) {
        return Qt.rgba(base.r + (over.r - base.r) * amount, base.g + (over.g - base.g) * amount,
                       base.b + (over.b - base.b) * amount, base.a)
    }

    objectName: "friends-message-" + messageId
    visible: row.shown === true
    width: availableWidth
    height: row.shown ? surface.height + (hasReactions ? 15 : 0) : 0

    Rectangle {
        id: surface
        objectName: "friends-message-bubble-" + bubble.messageId
        readonly property real limit: Math.min(bubble.row.maximumWidth, bubble.availableWidth)
        x: bubble.row.placement === "end" ? bubble.width - width
           : bubble.row.placement === "centre" ? (bubble.width - width) / 2 : 0
        width: Math.min(limit, body.naturalWidth)
        height: body.height
        radius: 8
        color: bubble.highlighted ? bubble.blend(bubble.baseColour, ZelkTheme.primary, 0.26)
             : bubble.hovered && !bubble.hoverSuppressed ? bubble.blend(bubble.baseColour, ZelkTheme.onSurface, 0.07)
             : bubble.baseColour
        Behavior on color { ColorAnimation { duration: 110; easing.type: Easing.OutQuad } }

        Column {
            id: body
            readonly property real timeRoom: bubble.row.showsTime ? 44 : 0
            readonly property real innerLimit: surface.limit - 24
            readonly property real naturalWidth: Math.min(surface.limit, Math.max(quote.visible ? quote.implicitWidth : 0,
                                                            contentHolder.naturalWidth + timeRoom + 24))
            width: surface.width
            bottomPadding: bubble.row.showsTime ? 14 : 0

            // The quoted message: clicking it jumps there.
            Rectangle {
                id: quote
                objectName: "friends-message-reply-preview-" + bubble.messageId
                property bool hovered: false
                visible: bubble.row.hasReply === true
                x: 8
                width: Math.min(Math.max(quoteAuthor.implicitWidth, quoteLabel.implicitWidth) + 20, body.width - 16)
                implicitWidth: Math.max(quoteAuthor.implicitWidth, quoteLabel.implicitWidth) + 36
                height: visible ? quoteColumn.height + 12 : 0
                color: Qt.rgba(ZelkTheme.surface.r, ZelkTheme.surface.g, ZelkTheme.surface.b, hovered ? 0.72 : 0.55)
                Behavior on color { ColorAnimation { duration: 100 } }

                Rectangle { width: 3; height: parent.height; color: ZelkTheme.primary }

                Column {
                    id: quoteColumn
                    x: 11
                    y: 6
                    width: parent.width - 17
                    Text {
                        id: quoteAuthor
                        width: parent.width
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                        text: bubble.row.replyFromSelf ? bubble.tr("You") : (bubble.row.replyAuthor || "")
                        color: ZelkTheme.primary
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 11
                        font.weight: 800
                    }
                    Text {
                        id: quoteLabel
                        width: parent.width
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                        text: bubble.row.replyLabel || ""
                        color: ZelkTheme.onSurface
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 12
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onEntered: { quote.hovered = true; bubble.hoverSuppressed = true }
                    onExited: { quote.hovered = false; bubble.hoverSuppressed = false }
                    onClicked: bubble.state.jumpToQuotedMessage(bubble.row.replyMessageId)
                }
            }

            Item {
                id: contentHolder
                readonly property bool special: bubble.row.content === "gameResult"
                                                || (bubble.row.content === "invite" && bubble.row.invite !== undefined)
                readonly property real naturalWidth: bubble.row.content === "text" ? linked.childrenRect.width
                                                   : special ? (specialContent.item ? specialContent.item.width : 0)
                                                   : shareContent.active ? shareContent.implicitWidth
                                                   : otherContent.implicitWidth
                width: body.width - body.timeRoom
                height: (bubble.row.content === "text" ? linked.height
                         : special ? specialContent.height
                         : shareContent.active ? shareContent.height - 16 : otherContent.height) + 16

                // Invitations and results.
                Loader {
                    id: specialContent
                    active: contentHolder.special
                    x: 12
                    y: 8
                    sourceComponent: bubble.row.content === "gameResult" ? resultComponent : inviteComponent
                }
                Component {
                    id: inviteComponent
                    SocialGameInviteContent {
                        invite: bubble.row.invite
                        state: bubble.state
                        maximumWidth: Math.max(0, body.innerLimit - body.timeRoom)
                    }
                }
                Component {
                    id: resultComponent
                    SocialGameResultContent {
                        resultKey: bubble.row.resultKey || ""
                        label: bubble.row.contentLabel || ""
                    }
                }

                SocialLinkedMessageText {
                    id: linked
                    visible: bubble.row.content === "text"
                    x: 12
                    y: 8
                    width: Math.max(0, body.innerLimit - body.timeRoom)
                    segments: bubble.row.segments || []
                    messageId: bubble.messageId
                    edited: bubble.row.edited === true
                    onLinkClicked: (link) => bubble.linkRequested(link)
                }

                // Shares, invitations and results: what the message carries.
                Text {
                    id: otherContent
                    objectName: "friends-message-content-" + bubble.messageId
                    visible: bubble.row.content !== "text" && !contentHolder.special && !shareContent.active
                    x: 12
                    y: 8
                    width: Math.min(implicitWidth, body.innerLimit - body.timeRoom)
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: bubble.row.content === "text" ? "" : bubble.tr(bubble.row.contentLabel)
                    color: ZelkTheme.onSurface
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 14
                    font.weight: 700
                }

                // A shared deck shows its picture grid, a shared or reported match its card.
                Loader {
                    id: shareContent
                    readonly property bool deck: bubble.row.content === "deckShare"
                    active: deck || bubble.row.content === "replayShare"
                    width: item ? item.implicitWidth : 0
                    height: item ? item.implicitHeight : 0
                    sourceComponent: deck ? deckShareView : matchCardView
                    Component {
                        id: deckShareView
                        SocialDeckShareMessage {
                            state: bubble.state
                            messageId: bubble.messageId
                            availableWidth: body.innerLimit
                        }
                    }
                    Component {
                        id: matchCardView
                        SocialMessageMatchCard {
                            state: bubble.state
                            messageId: bubble.messageId
                            availableWidth: body.innerLimit
                        }
                    }
                }
            }
        }

        Text {
            objectName: "friends-message-time-" + bubble.messageId
            visible: bubble.row.showsTime === true
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 4
            textFormat: Text.PlainText
            text: bubble.row.timeLabel || ""
            lineHeight: 1.0
            color: ZelkTheme.onSurfaceVariant
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 9
        }
    }

    // The whole area: a click focuses the field, a secondary click or a long
    // press asks for the actions. It lies under the quote, links and chips.
    MouseArea {
        z: -1
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        pressAndHoldInterval: 450
        onEntered: bubble.hovered = true
        onExited: bubble.hovered = false
        onClicked: (mouse) => {
            const point = mapToItem(null, mouse.x, mouse.y)
            if (mouse.button === Qt.RightButton) bubble.state.showMessageActions(bubble.messageId, point.x, point.y)
            else bubble.state.messageFocusRequested()
        }
        onPressAndHold: (mouse) => {
            if (mouse.source === Qt.MouseEventNotSynthesized) return
            const point = mapToItem(null, mouse.x, mouse.y)
            bubble.state.showMessageActions(bubble.messageId, point.x, point.y)
        }
    }

    // One row however narrow the bubble: the chips may reach past its edge.
    Row {
        objectName: "friends-message-reactions-" + bubble.messageId
        visible: bubble.hasReactions
        readonly property bool own: bubble.row.own === true
        x: own ? surface.x + surface.width - 8 - width : surface.x + 8
        y: bubble.height - 20
        spacing: 4
        layoutDirection: own ? Qt.RightToLeft : Qt.LeftToRight

        Repeater {
            model: bubble.hasReactions ? bubble.row.reactions : []

            delegate: Item {
                id: chip
                required property var modelData
                property bool hovered: false
                property bool pressed: false
                objectName: "friends-message-reaction-" + bubble.messageId + "-" + modelData.emoji
                width: chipRow.implicitWidth + 4
                height: 20

                // The emoji as the emoji panel draws it (a flag as its picture), then the
                // count beside it. The emoji itself is never drawn with a text style: a
                // styled text asks the glyph cache for alpha masks, which the colour
                // bitmap emoji font cannot give, and drawing them corrupts the render
                // thread's memory. Only the count, plain digits, keeps the raised look.
                Row {
                    id: chipRow
                    objectName: "friends-message-reaction-slide-" + chip.modelData.emoji + "-" + chip.modelData.mine
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: (parent.height - height) / 2 - (chip.hovered && !chip.pressed ? 0.16 * parent.height : 0)
                    Behavior on y { NumberAnimation { duration: 80; easing.type: Easing.OutQuad } }
                    spacing: 3
                    SocialEmojiGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        emoji: chip.modelData.emoji
                        size: chip.modelData.fontSize
                    }
                    Text {
                        objectName: "friends-message-reaction-count"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: chip.modelData.label !== chip.modelData.emoji
                        textFormat: Text.PlainText
                        text: chip.modelData.label.slice(chip.modelData.emoji.length).trim()
                        lineHeight: 1.0
                        font.pixelSize: 11
                        font.weight: 900
                        color: ZelkTheme.onSurface
                        style: Text.Raised
                        styleColor: "#AA000000"
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onEntered: chip.hovered = true
                    onExited: { chip.hovered = false; chip.pressed = false }
                    onPressed: chip.pressed = true
                    onReleased: chip.pressed = false
                    onCanceled: chip.pressed = false
                    onClicked: bubble.state.toggleReaction(bubble.messageId, chip.modelData.emoji, chip.modelData.mine)
                }
            }
        }
    }
}
