import QtQuick
import ZelkOnline

// The counter make-up: the donut and its legend, laid out at their natural
// width and scaled down to fit, never up.
DeckStatsSection {
    id: counters

    required property DeckStatsPanelModel stats
    readonly property real s: pageScale

    objectName: "deck-counter-section"
    title: "Counters"
    titleGap: 8

    AppText {
        anchors.centerIn: parent
        visible: counters.stats.counters.length === 0
        label: "No counter cards."
        color: ZelkTheme.onSurfaceVariant
    }

    Item {
        id: adaptive
        readonly property real naturalWidth: 342 * counters.s
        readonly property real fit: Math.min(1, counters.bodyWidth / naturalWidth,
                                             counters.bodyHeight / Math.max(1, content.height))
        visible: counters.stats.counters.length > 0 && naturalWidth > 0 && counters.bodyWidth > 0
                 && counters.bodyHeight > 0
        anchors.fill: parent

        Item {
            id: content
            width: adaptive.naturalWidth
            height: Math.max(donut.height, legend.height)
            anchors.centerIn: parent
            scale: adaptive.fit

            Row {
                anchors.centerIn: parent
                spacing: 18 * counters.s

                DeckCounterDonut {
                    id: donut
                    objectName: "deck-counter-chart"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 118 * counters.s
                    height: width
                    entries: counters.stats.counters
                }

                Column {
                    id: legend
                    anchors.verticalCenter: parent.verticalCenter
                    Repeater {
                        model: counters.stats.counters
                        delegate: Item {
                            required property var modelData
                            objectName: "deck-counter-" + modelData.key
                            width: 206 * counters.s
                            height: legendLabel.implicitHeight + 8 * counters.s

                            Rectangle {
                                id: swatch
                                anchors.verticalCenter: parent.verticalCenter
                                width: 13 * counters.s
                                height: width
                                color: modelData.color
                            }
                            AppText {
                                id: legendLabel
                                anchors.verticalCenter: parent.verticalCenter
                                x: swatch.width + 7 * counters.s
                                width: Math.max(0, parent.width - x - 10 * counters.s - legendCount.width)
                                label: modelData.label
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: 14 * counters.textScale
                                font.weight: 800
                                color: ZelkTheme.onSurface
                            }
                            Text {
                                id: legendCount
                                objectName: "deck-counter-count-" + modelData.key
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                width: 34 * counters.s
                                horizontalAlignment: Text.AlignRight
                                textFormat: Text.PlainText
                                text: "(" + modelData.count + ")"
                                font.pixelSize: 14 * counters.textScale
                                font.weight: 800
                                color: ZelkTheme.onSurface
                            }
                        }
                    }
                }
            }
        }
    }
}
