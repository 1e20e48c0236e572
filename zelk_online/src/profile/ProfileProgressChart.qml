import QtQuick
import ZelkOnline

// One leader's bounty over the player's ranked games, with the crosshair and
// the tooltip of the point under the pointer.
Item {
    id: chart

    // Maps of game, bounty and occurredAtMs, in ascending game order.
    property var points: []

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    Text {
        objectName: "profile-progress-empty"
        anchors.centerIn: parent
        visible: chart.points.length < 2
        textFormat: Text.PlainText
        text: chart.tr("Play ranked games to see progression.")
        color: ZelkTheme.onSurfaceVariant
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 14
    }

    Item {
        id: plot
        visible: chart.points.length >= 2
        x: 16
        y: 14
        width: Math.max(0, chart.width - 32)
        height: Math.max(0, chart.height - 26)

        Rectangle {
            objectName: "profile-progress-crosshair"
            visible: paint.hovering
            x: paint.hoveredPoint.x - 0.5
            y: paint.plotRect.y
            width: 1
            height: paint.plotRect.height
            color: Qt.rgba(ZelkTheme.primary.r, ZelkTheme.primary.g, ZelkTheme.primary.b, 0.52)
        }

        ProfileProgressChartPaint {
            id: paint
            objectName: "profile-progress-chart-paint"
            // Drawn over the chart's left inset too, so long bounty labels are not cut.
            leftBleed: plot.x
            x: -leftBleed
            width: parent.width + leftBleed
            height: parent.height
            points: chart.points
            lineColor: ZelkTheme.primary
            gridColor: ZelkTheme.outlineVariant
            labelColor: ZelkTheme.onSurfaceVariant
        }

        Rectangle {
            objectName: "profile-progress-tooltip"
            visible: paint.hovering
            x: paint.tooltipPosition.x
            y: paint.tooltipPosition.y
            width: 286
            height: 116
            radius: 7
            color: ZelkTheme.surfaceContainerHighest
            border.width: 1
            border.color: ZelkTheme.outlineVariant

            Row {
                x: 10
                y: 10
                width: parent.width - 20
                height: parent.height - 20
                spacing: 12

                CardVisualImage {
                    width: 64
                    height: 64 / 0.7159904534606205
                    anchors.verticalCenter: parent.verticalCenter
                    fallbackLabel: chart.tr("Card")
                    fillMode: Image.PreserveAspectCrop
                    cacheWidth: 128
                }

                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 76
                    spacing: 5

                    Text {
                        width: parent.width
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        text: chart.tr("Opponent unavailable")
                        color: ZelkTheme.onSurface
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 14
                    }
                    Text {
                        width: parent.width
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        text: chart.tr("- Pennicks")
                        color: ZelkTheme.onSurface
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: 800
                    }
                }
            }

            Text {
                objectName: "profile-progress-date"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 10
                textFormat: Text.PlainText
                text: paint.hoveredDateLabel
                color: ZelkTheme.onSurfaceVariant
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 10
                font.weight: 600
            }
        }
    }
}
