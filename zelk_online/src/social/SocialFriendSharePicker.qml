import QtQuick
import QtQuick.Controls
import ZelkOnline

// Picks one friend to send a deck or a replay to: the friends by user name
// with a search field. A click closes it with the friend's account id; an
// outside click or Escape without one.
ZelkOverlayPanel {
    id: picker

    required property var dialogHost
    // Each friend: accountId, username.
    property var friends: []
    property string keyPrefix: "friend-share"

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: keyPrefix
    minimumWidth: 440
    maximumWidth: 440
    contentInsets: [24, 12, 24, 24]

    FriendSharePickerModel {
        id: pickerModel
        friends: picker.friends
        searchText: search.text
    }

    content: Item {
        width: 392
        height: 520 - 94

        TextField {
            id: search
            objectName: picker.keyPrefix + "-search"
            width: parent.width
            placeholderText: picker.tr("Search...")
            color: ZelkTheme.onSurface
            placeholderTextColor: ZelkTheme.onSurfaceVariant
            leftPadding: 36
            focus: true
            Component.onCompleted: Qt.callLater(forceActiveFocus)
            Keys.onReturnPressed: (event) => event.accepted = true
            Keys.onEnterPressed: (event) => event.accepted = true

            Image {
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                sourceSize: Qt.size(18, 18)
                source: "qrc:/ZelkOnline/resources/assets/ui/social/search.svg"
                opacity: 0.6
            }
        }

        ListView {
            id: list
            objectName: picker.keyPrefix + "-list"
            y: search.height + 12
            width: parent.width
            height: parent.height - y
            clip: true
            spacing: 4
            model: pickerModel.rows
            delegate: ReleaseActionInkWell {
                id: row
                required property var modelData
                objectName: picker.keyPrefix + "-" + modelData.accountId
                releaseActionId: objectName
                width: list.width
                height: 52
                borderRadius: 6
                showFeedback: true
                tapAction: function() { picker.dialogHost.close(row.modelData.accountId) }

                Rectangle {
                    id: circle
                    x: 6
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40
                    radius: 20
                    color: ZelkTheme.primaryContainer
                    Label {
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: row.modelData.initial
                        color: ZelkTheme.onPrimaryContainer
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 16
                        font.weight: 800
                    }
                }

                Label {
                    x: circle.x + circle.width + 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - x - 8
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                    text: row.modelData.username
                    color: ZelkTheme.onSurface
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 16
                    font.weight: 800
                }
            }
        }

        Label {
            objectName: picker.keyPrefix + "-empty"
            visible: list.count === 0
            anchors.centerIn: list
            textFormat: Text.PlainText
            text: picker.tr(pickerModel.emptyText)
            color: ZelkTheme.onSurfaceVariant
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 15
        }
    }
}
