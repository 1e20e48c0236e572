import QtQuick
import QtQuick.Controls
import ZelkOnline

// A ranked profile's statistics: the leaders rated in the chosen format, the
// chosen leader's progress chart and figures, and the format choice. Below
// 820 of height it scrolls a compact layout 848 high.
Item {
    id: view

    required property ProfileStatsModel stats
    // The public dialog does not shift the format choice.
    property bool publicView: true
    readonly property bool compact: height < 820

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    Flickable {
        id: scroller
        objectName: view.compact ? "profile-stats-scroll" : "profile-stats-full"
        anchors.fill: parent
        contentWidth: width
        contentHeight: view.compact ? 848 : height
        interactive: view.compact
        clip: view.compact
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: view.compact ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

        Column {
            width: scroller.width
            spacing: 0

            // The leader strip.
            Item {
                width: parent.width
                height: 190

                Text {
                    objectName: "profile-no-leader"
                    anchors.centerIn: parent
                    visible: !view.stats.hasRatings
                    textFormat: Text.PlainText
                    text: view.tr("No ranked leader in this format.")
                    color: ZelkTheme.onSurfaceVariant
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 16
                }

                ListView {
                    objectName: "profile-leader-strip"
                    anchors.fill: parent
                    visible: view.stats.hasRatings
                    orientation: ListView.Horizontal
                    spacing: 18
                    clip: true
                    model: view.stats.leaderTiles

                    delegate: Column {
                        id: tile
                        required property var modelData
                        width: 112
                        spacing: 5

                        Rectangle {
                            objectName: "profile-leader-frame-" + tile.modelData.leaderId
                            width: 112
                            height: 112 / 0.7159904534606205
                            radius: 6
                            color: "transparent"
                            border.width: 3
                            border.color: tile.modelData.highlighted ? "white" : "transparent"

                            ReleaseActionInkWell {
                                anchors.fill: parent
                                anchors.margins: 3
                                releaseActionId: "profile-leader-" + tile.modelData.leaderId
                                tapAction: function() { view.stats.selectLeader(tile.modelData.leaderId) }

                                CardVisualImage {
                                    width: 106
                                    height: 106 / 0.7159904534606205
                                    cardId: tile.modelData.hasCard ? tile.modelData.leaderId : ""
                                    cardSet: tile.modelData.cardSet
                                    cardName: tile.modelData.cardName
                                    fallbackLabel: view.tr("Card")
                                    fillMode: Image.PreserveAspectCrop
                                    cacheWidth: 180
                                    radius: SceneViewStyle.imageRadius(width, height)
                                }
                            }
                        }

                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            maximumLineCount: 2
                            textFormat: Text.PlainText
                            text: tile.modelData.bountyText + "\n" + view.tr("Pennicks")
                            color: ZelkTheme.onSurface
                            font.family: ZelkTheme.fontFamily
                            font.pixelSize: 11
                            font.weight: 800
                        }
                    }
                }
            }

            Item { width: 1; height: 10 }

            ProfileProgressChart {
                objectName: "profile-progress-chart"
                width: parent.width
                height: view.compact ? 300 : Math.max(0, view.height - 190 - 10 - 12 - 280 - 12 - 44)
                points: view.stats.progressPoints
            }

            Item { width: 1; height: 12 }

            // The match statistics.
            Row {
                width: parent.width
                height: 280
                spacing: 18

                Rectangle {
                    objectName: "profile-overall-stats"
                    width: 220
                    height: overall.implicitHeight + 32
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 7
                    color: "transparent"
                    border.width: 1
                    border.color: ZelkTheme.outlineVariant

                    Column {
                        id: overall
                        x: 16
                        width: parent.width - 32
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8

                        Text {
                            textFormat: Text.PlainText
                            text: view.tr("Overall")
                            color: ZelkTheme.onSurface
                            font.family: ZelkTheme.fontFamily
                            font.pixelSize: 16
                            font.weight: 900
                        }

                        Repeater {
                            model: view.stats.overallLines
                            delegate: Item {
                                required property var modelData
                                width: overall.width
                                height: 22
                                Text {
                                    anchors.left: parent.left
                                    textFormat: Text.PlainText
                                    text: view.tr(modelData.label)
                                    color: ZelkTheme.onSurfaceVariant
                                    font.family: ZelkTheme.fontFamily
                                    font.pixelSize: 14
                                }
                                Text {
                                    objectName: "profile-overall-" + modelData.label
                                    anchors.right: parent.right
                                    textFormat: Text.PlainText
                                    text: modelData.value
                                    color: ZelkTheme.onSurface
                                    font.family: ZelkTheme.fontFamily
                                    font.pixelSize: 14
                                    font.weight: 900
                                }
                            }
                        }
                    }
                }

                Item {
                    width: parent.width - 238
                    height: parent.height
                    Text {
                        objectName: "profile-no-matchup-data"
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: view.tr("No detailed matchup data yet.")
                        color: ZelkTheme.onSurfaceVariant
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 14
                    }
                }
            }

            Item { width: 1; height: 12 }

            // The format choice.
            Item {
                width: parent.width
                height: 44

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.horizontalCenterOffset: view.publicView ? 0 : 61
                    spacing: 10

                    Repeater {
                        model: [{ format: "standard", label: "Standard" }, { format: "extra", label: "Extra" }]
                        delegate: ZelkButton {
                            required property var modelData
                            objectName: "profile-format-" + modelData.format
                            releaseActionId: objectName
                            width: 132
                            height: 44
                            kind: view.stats.format === modelData.format ? ZelkButton.Kind.Filled : ZelkButton.Kind.Outlined
                            text: view.tr(modelData.label)
                            pressedAction: function() { view.stats.selectFormat(modelData.format) }
                        }
                    }
                }
            }
        }
    }
}
