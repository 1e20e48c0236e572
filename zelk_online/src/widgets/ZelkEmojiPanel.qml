import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import ZelkOnline

// The floating emoji picker: the recently used emojis, the eight category
// buttons and the chosen category's emojis. A choice goes to the host through
// `selected`; the host keeps the recent list, passes it back and closes the
// panel. The panel sits at the bottom left of the space the host gives it.
Item {
    id: root

    // Most recent first, as the host keeps them.
    property var recentEmojis: []
    property string keyPrefix: ""
    // The friends page's panels give their own keys and size and list the
    // categories in the data set's order.
    property string recentRowKey: "zelk-emoji-recent-row"
    property string gridKey: "zelk-emoji-catalog-grid"
    property string recentKeyPrefix: keyPrefix + "recent-"
    property string gridKeyPrefix: keyPrefix + "catalog-"
    property real panelWidth: 420
    property real panelHeight: 360
    property bool dataSetOrder: false
    readonly property EmojiPanelModel model: panelModel

    signal selected(string emoji)

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    implicitWidth: panelWidth
    implicitHeight: panelHeight

    EmojiPanelModel {
        id: panelModel
        recentEmojis: root.recentEmojis
        dataSetOrder: root.dataSetOrder
    }

    // Inline components do not see the file's ids: the use site gives the
    // flag image and answers `chosen`.
    component EmojiButton: Rectangle {
        id: button
        required property string emoji
        required property string identifier
        required property url flagImage
        signal chosen()
        color: "transparent"
        radius: 10

        ReleaseActionInkWell {
            objectName: button.identifier
            releaseActionId: button.identifier
            anchors.fill: parent
            // Sized by the cell, never by the centred content.
            implicitWidth: 0
            implicitHeight: 0
            borderRadius: 10
            activeHitTarget: true
            showFeedback: true
            tapAction: function() { button.chosen() }

            Image {
                objectName: "emoji-flag"
                visible: button.flagImage.toString().length > 0
                anchors.centerIn: parent
                width: 25
                height: 25
                source: button.flagImage
                sourceSize: Qt.size(50, 50)
                fillMode: Image.PreserveAspectFit
                Accessible.name: button.emoji
            }

            Text {
                objectName: "emoji-text"
                visible: !button.flagImage.toString().length
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: button.emoji
                // The colour emoji face first; other systems fall back to theirs.
                font.family: "Noto Color Emoji"
                font.pixelSize: 25
            }
        }
    }

    ZelkFloatingMenuEntrance {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        width: root.panelWidth
        height: root.panelHeight
        origin: Qt.AlignBottom | Qt.AlignLeft

        Pane {
            objectName: "zelk-emoji-panel-surface"
            width: root.panelWidth
            height: root.panelHeight
            padding: 0
            Material.elevation: 6
            background: Rectangle {
                color: ZelkTheme.surfaceContainerHigh
                radius: 16
            }

            Column {
                id: column
                width: parent.width
                readonly property real cell: (width - 20 - 8 * 4) / 9

                Text {
                    objectName: "zelk-emoji-recent-label"
                    visible: panelModel.shownRecentEmojis.length > 0
                    x: 12
                    topPadding: 8
                    textFormat: Text.PlainText
                    text: root.tr("Recent")
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: 700
                    color: ZelkTheme.onSurfaceVariant
                }

                Item {
                    objectName: root.recentRowKey
                    visible: panelModel.shownRecentEmojis.length > 0
                    width: parent.width
                    height: visible ? 42 : 0

                    Grid {
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        columns: 9
                        spacing: 4

                        Repeater {
                            model: panelModel.shownRecentEmojis
                            EmojiButton {
                                required property string modelData
                                emoji: modelData
                                identifier: root.recentKeyPrefix + modelData
                                flagImage: panelModel.flagImageFor(modelData)
                                onChosen: root.selected(modelData)
                                width: Math.min(column.cell, 38)
                                height: width
                            }
                        }
                    }
                }

                Rectangle {
                    visible: panelModel.shownRecentEmojis.length > 0
                    width: parent.width
                    height: visible ? 1 : 0
                    color: ZelkTheme.outlineVariant
                }

                Row {
                    id: categoryRow
                    objectName: "zelk-emoji-category-row"
                    width: parent.width
                    height: 42
                    readonly property real slot: width / panelModel.categories.length

                    Repeater {
                        model: panelModel.categories

                        Item {
                            id: slot
                            required property var modelData
                            readonly property bool current: panelModel.selectedCategory === modelData.word
                            width: categoryRow.slot
                            height: categoryRow.height

                            ZelkButton {
                                objectName: root.keyPrefix + "category-" + slot.modelData.word
                                releaseActionId: objectName
                                anchors.centerIn: parent
                                kind: ZelkButton.Kind.Icon
                                iconSource: slot.modelData.icon
                                tooltip: root.tr(slot.modelData.label)
                                pressedAction: function() { panelModel.selectCategory(slot.modelData.word) }
                                style: ZelkButtonStyle {
                                    backgroundColor: slot.current
                                        ? Qt.rgba(ZelkTheme.primary.r, ZelkTheme.primary.g, ZelkTheme.primary.b, 0.16)
                                        : "transparent"
                                    foregroundColor: slot.current ? ZelkTheme.primary : ZelkTheme.onSurfaceVariant
                                    iconColor: slot.current ? ZelkTheme.primary : ZelkTheme.onSurfaceVariant
                                    cornerRadius: 10
                                }
                            }
                        }
                    }
                }

                Rectangle {
                    width: parent.width
                    height: 1
                    color: ZelkTheme.outlineVariant
                }

                GridView {
                    id: grid
                    objectName: root.gridKey
                    width: parent.width
                    height: root.panelHeight - y
                    leftMargin: 10
                    rightMargin: 10
                    topMargin: 10
                    bottomMargin: 10
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    cellWidth: (width - 20) / 9
                    cellHeight: cellWidth
                    model: panelModel.catalogEmojis

                    delegate: Item {
                        id: catalogCell
                        required property string modelData
                        width: grid.cellWidth
                        height: grid.cellHeight

                        EmojiButton {
                            emoji: catalogCell.modelData
                            identifier: root.gridKeyPrefix + catalogCell.modelData
                            flagImage: panelModel.flagImageFor(catalogCell.modelData)
                            onChosen: root.selected(catalogCell.modelData)
                            width: parent.width - 4
                            height: parent.height - 4
                        }
                    }
                }
            }
        }
    }
}
