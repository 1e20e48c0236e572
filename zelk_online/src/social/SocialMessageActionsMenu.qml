import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import ZelkOnline

// The floating menu of one message, placed at the pointer by the page's
// state: the quick reactions with "+" and the entries that apply; after "+"
// the full emoji picker in its place. Presses outside go through to the page
// below; a release outside closes the menu.
Item {
    id: actionsLayer

    required property FriendsScreenState state
    readonly property var menu: state.messageActionsMenu
    readonly property bool open: menu.open === true
    readonly property bool picker: menu.picker === true
    readonly property Item box: picker ? pickerPanel : menuBox
    readonly property var place: open && window !== null
        ? state.messageActionsPlacement(window.width, window.height, picker ? 360 : menuBox.implicitHeight,
                                        actionsLayer.mapToItem(window, 0, 0).y)
        : ({})
    readonly property var window: Window.window ? Window.window.contentItem : null

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    function icon(word) {
        const social = "qrc:/ZelkOnline/resources/assets/ui/social/"
        return word === "reply" ? social + "reply.svg" : word === "edit" ? social + "pencil.svg"
             : word === "copy" ? social + "copy.svg" : word === "add-deck" ? social + "library-plus.svg"
             : word === "delete" ? social + "trash.svg" : social + "flag-report.svg"
    }
    function origin() {
        return actionsLayer.window !== null && actionsLayer.place.left !== undefined
            ? actionsLayer.mapFromItem(actionsLayer.window, actionsLayer.place.left, actionsLayer.place.top) : Qt.point(0, 0)
    }

    visible: open
    // Each opening enters anew.
    onOpenChanged: if (open) reentry.restart()
    NumberAnimation {
        id: reentry
        target: entrance
        property: "progress"
        from: 0
        to: 1
        duration: 260
        easing.type: Easing.OutCubic
    }

    // A release outside the menu closes it; the press and the release go on
    // to the page below all the same.
    PointHandler {
        id: outsideWatch
        enabled: actionsLayer.open
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        property point last
        onPointChanged: if (active) last = point.position
        onActiveChanged: {
            if (active) { last = point.position; return }
            if (!actionsLayer.open) return
            const at = last
            if (!actionsLayer.box.contains(actionsLayer.box.mapFromItem(actionsLayer, at.x, at.y))) actionsLayer.state.hideMessageActions(true)
        }
    }

    ZelkFloatingMenuEntrance {
        id: entrance
        visible: actionsLayer.open
        origin: Qt.AlignBottom | Qt.AlignLeft
        x: actionsLayer.origin().x
        y: actionsLayer.origin().y
        width: actionsLayer.picker ? 420 : menuBox.width
        height: actionsLayer.picker ? pickerPanel.height : menuBox.height

        Rectangle {
            id: menuBox
            objectName: "friends-message-actions-menu"
            visible: !actionsLayer.picker
            width: actionsLayer.place.width !== undefined ? actionsLayer.place.width : (actionsLayer.menu.width || 260)
            implicitHeight: menuColumn.implicitHeight + 16
            height: Math.min(implicitHeight, actionsLayer.place.height !== undefined ? Math.max(actionsLayer.place.height, 0) : implicitHeight)
            radius: 14
            color: "#F0202124"
            border.width: 1
            border.color: "#33FFFFFF"
            clip: true

            Rectangle {
                z: -1
                anchors.fill: parent
                anchors.topMargin: 4
                anchors.leftMargin: -2
                anchors.rightMargin: -2
                anchors.bottomMargin: -6
                radius: 16
                color: "#40000000"
            }

            Column {
                id: menuColumn
                x: 8
                y: 8
                width: parent.width - 16
                spacing: 0

                Row {
                    id: quickRow
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 2
                    Repeater {
                        model: actionsLayer.open ? actionsLayer.menu.quickReactions : []
                        SocialReactionButton {
                            required property string modelData
                            objectName: "friends-message-react-" + modelData
                            emoji: modelData
                            tapAction: function() { actionsLayer.state.chooseMessageReaction(modelData) }
                        }
                    }
                    SocialReactionButton {
                        objectName: "friends-message-react-more"
                        emoji: "+"
                        tapAction: function() { actionsLayer.state.showMessageReactionPicker() }
                    }
                }

                Item { width: 1; height: 6 }

                Repeater {
                    model: actionsLayer.open ? actionsLayer.menu.entries : []

                    ReleaseActionInkWell {
                        id: tile
                        required property var modelData
                        readonly property color tint: modelData.destructive ? "#FF5252" : "#FFFFFF"
                        objectName: "friends-message-action-" + modelData.word
                        releaseActionId: objectName
                        width: menuColumn.width
                        height: 42
                        borderRadius: 10
                        showFeedback: true
                        tapAction: function() { actionsLayer.state.runMessageAction(tile.modelData.word) }

                        Row {
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 12
                            IconImage {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 18
                                height: 18
                                sourceSize: Qt.size(18, 18)
                                source: actionsLayer.icon(tile.modelData.word)
                                color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.92)
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: actionsLayer.tr(tile.modelData.label)
                                color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.94)
                                font.family: ZelkTheme.fontFamily
                                font.pixelSize: 14
                                font.weight: 700
                            }
                        }
                    }
                }
            }
        }

        ZelkEmojiPanel {
            id: pickerPanel
            objectName: "friends-message-reaction-picker"
            visible: actionsLayer.picker
            width: 420
            height: 360
            panelWidth: 420
            panelHeight: 360
            dataSetOrder: true
            keyPrefix: "friends-message-react-grid-"
            recentKeyPrefix: "friends-message-react-grid-"
            gridKeyPrefix: "friends-message-react-grid-"
            recentRowKey: "friends-message-reaction-recent-row"
            gridKey: "friends-message-reaction-grid"
            recentEmojis: actionsLayer.state.recentReactions
            onSelected: (emoji) => actionsLayer.state.chooseMessageReaction(emoji)
        }
    }
}
