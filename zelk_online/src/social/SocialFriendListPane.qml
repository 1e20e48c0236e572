import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import ZelkOnline

// The friend list pane: the search field and the sort bar (only with
// friends), the friends, and the bar with "Add friend" and "Requests".
Rectangle {
    id: pane

    required property FriendsScreenState state

    signal addFriendRequested()
    signal requestsRequested()
    signal contextMenuRequested(string accountId, point scenePosition)

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    // What the bar's buttons want for their labels at full size; the state gives their widths.
    readonly property real addButtonNaturalWidth: addButton.implicitWidth
    readonly property real requestsButtonNaturalWidth: requestsButton.implicitWidth

    color: ZelkTheme.surfaceContainerLow
    clip: true

    TextField {
        id: search
        objectName: "friends-search"
        visible: pane.state.hasFriends
        x: 12
        y: 12
        width: pane.width - 24
        height: FriendsPageValues.controlHeight
        leftPadding: 36
        placeholderText: pane.tr("Search friends...")
        color: ZelkTheme.onSurface
        placeholderTextColor: ZelkTheme.onSurfaceVariant
        text: pane.state.searchText
        onTextEdited: pane.state.searchText = text
        Keys.onReturnPressed: (event) => event.accepted = true
        Keys.onEnterPressed: (event) => event.accepted = true

        IconImage {
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            sourceSize: Qt.size(18, 18)
            source: "qrc:/ZelkOnline/resources/assets/ui/social/search.svg"
            color: ZelkTheme.onSurfaceVariant
        }
    }

    Row {
        id: sortBar
        visible: pane.state.hasFriends
        x: 12
        y: search.y + search.height + 8
        spacing: 8

        Repeater {
            model: [{ mode: "recent", label: "Recent" }, { mode: "unread", label: "Unread" }]

            ReleaseActionInkWell {
                id: pill
                required property var modelData
                readonly property bool selected: pane.state.sortMode === modelData.mode
                objectName: "friends-sort-" + modelData.mode
                releaseActionId: objectName
                width: pillLabel.implicitWidth + 28
                height: 34
                borderRadius: 17
                showFeedback: false
                tapAction: function() { pane.state.sortMode = pill.modelData.mode }

                Rectangle {
                    objectName: pill.objectName + "-surface"
                    readonly property real tint: pill.armed ? 0.16 : pill.hoveredNow ? 0.10 : 0
                    anchors.fill: parent
                    radius: 17
                    color: pill.selected ? ZelkTheme.primary
                                         : Qt.rgba(ZelkTheme.primary.r, ZelkTheme.primary.g, ZelkTheme.primary.b, tint)
                    border.width: pill.selected ? 1.6 : 1.0
                    border.color: pill.selected ? ZelkTheme.primary : ZelkTheme.outlineVariant
                }

                Label {
                    id: pillLabel
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: pane.tr(pill.modelData.label)
                    color: pill.selected ? ZelkTheme.onPrimary : ZelkTheme.primary
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: 800
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "friends-chat-list"
        x: 0
        y: pane.state.hasFriends ? sortBar.y + sortBar.height + 8 : 0
        width: pane.width
        height: bottomBar.y - y
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: pane.state.friendRows

        delegate: SocialFriendTile {
            required property var modelData
            width: list.width
            row: modelData
            state: pane.state
            onContextMenuRequested: (scenePosition) => pane.contextMenuRequested(modelData.accountId, scenePosition)
        }
    }

    Label {
        objectName: "friends-list-empty"
        visible: list.count === 0
        anchors.centerIn: list
        width: list.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: pane.tr(pane.state.emptyListText)
        color: ZelkTheme.onSurfaceVariant
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 14
    }

    Rectangle {
        id: bottomBar
        objectName: "friends-list-bottom-bar"
        x: 0
        y: pane.height - height
        width: pane.width
        height: FriendsPageValues.bottomBarHeight
        color: pane.color

        Rectangle {
            width: parent.width
            height: 1
            color: ZelkTheme.outlineVariant
        }

        Row {
            x: FriendsPageValues.barMargin
            anchors.verticalCenter: parent.verticalCenter
            spacing: FriendsPageValues.barSpacing

            SocialActionButton {
                id: addButton
                objectName: "friends-add-open"
                releaseActionId: objectName
                width: pane.state.addButtonWidth
                height: FriendsPageValues.controlHeight
                filled: true
                iconSource: "qrc:/ZelkOnline/resources/assets/ui/social/person-add.svg"
                text: pane.tr("Add friend")
                pressedAction: function() { pane.addFriendRequested() }
            }

            SocialActionButton {
                id: requestsButton
                objectName: "friends-requests-open"
                releaseActionId: objectName
                width: pane.state.requestsButtonWidth
                height: FriendsPageValues.controlHeight
                filled: false
                iconSource: "qrc:/ZelkOnline/resources/assets/ui/social/inbox.svg"
                text: pane.tr("Requests")
                pressedAction: function() { pane.requestsRequested() }

                SocialCountBadge {
                    objectName: "friends-requests-badge"
                    x: 10
                    y: 2
                    count: pane.state.incomingRequestCount
                }
            }
        }
    }
}
