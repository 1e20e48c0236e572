import QtQuick
import QtQuick.Controls
import ZelkOnline

// One slot of the conversation list: the retention notice at the top, or a
// message with the date separator that opens its day. An own message on its
// way grows in from its bottom edge, fades in and slides from the right; the
// server's copy that replaces it keeps this item, so it does not move again.
Item {
    id: entry

    required property var row
    required property FriendsScreenState state

    signal linkRequested(string link)

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    readonly property bool isRetention: row.kind === "retention"
    property real progress: row.animate === true ? 0 : 1
    readonly property real eased: 1 - Math.pow(1 - progress, 3)

    objectName: row.entranceKey
    height: column.height * eased
    clip: progress < 1

    NumberAnimation {
        id: entrance
        target: entry
        property: "progress"
        to: 1
        duration: 220
    }
    Component.onCompleted: if (progress < 1) entrance.start()

    Column {
        id: column
        objectName: entry.isRetention ? "" : "friends-message-entrance-" + entry.row.messageId
        y: entry.height - height
        x: entry.width * 0.05 * (1 - entry.eased)
        width: entry.width
        opacity: entry.eased

        // The retention notice, and "No messages yet." in an empty conversation.
        Item {
            objectName: entry.isRetention ? "friends-message-retention-item" : ""
            visible: entry.isRetention
            width: parent.width
            height: visible ? retention.height + 24 : 0

            Column {
                id: retention
                y: 12
                width: parent.width
                spacing: 18
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: entry.tr("Only the latest 100 messages are kept.")
                    color: ZelkTheme.onSurfaceVariant
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 11
                }
                Text {
                    objectName: "friends-message-empty"
                    visible: entry.row.empty === true
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    text: entry.tr("No messages yet.")
                    color: ZelkTheme.onSurfaceVariant
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 14
                }
            }

            MouseArea {
                anchors.fill: parent
                onClicked: entry.state.messageFocusRequested()
            }
        }

        // The day a message opens.
        Item {
            objectName: visible ? "friends-message-date-" + entry.row.dateKey : ""
            visible: !entry.isRetention && entry.row.startsDay === true
            width: parent.width
            height: visible ? dateLabel.implicitHeight + 24 : 0

            Rectangle {
                x: 0
                y: parent.height / 2
                width: dateLabel.x - 10
                height: 1
                color: ZelkTheme.outlineVariant
            }
            Text {
                id: dateLabel
                objectName: "friends-message-date-label"
                x: (parent.width - width) / 2
                y: 12
                textFormat: Text.PlainText
                text: entry.tr(entry.row.dateLabel || "")
                color: ZelkTheme.onSurfaceVariant
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 11
                font.weight: 700
            }
            Rectangle {
                x: dateLabel.x + dateLabel.width + 10
                y: parent.height / 2
                width: parent.width - x
                height: 1
                color: ZelkTheme.outlineVariant
            }
        }

        Item {
            visible: !entry.isRetention
            width: parent.width
            height: visible ? messageBubble.height + 8 : 0

            SocialMessageBubble {
                id: messageBubble
                x: 12
                y: 4
                availableWidth: parent.width - 24
                row: entry.row
                state: entry.state
                onLinkRequested: (link) => entry.linkRequested(link)
            }
        }
    }
}
