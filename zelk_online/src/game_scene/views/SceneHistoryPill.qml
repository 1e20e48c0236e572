import QtQuick
import ZelkOnline

// One history entry: blue and at the end for the viewer's, red for the
// opponent's, untinted for the rest; its lines, else its text, else its
// segments. Log texts are shown as written, never translated.
Item {
    id: pill

    property SceneHistoryPanelModel panel: null
    property var row: ({})
    readonly property color fill: SceneHistoryStyle.revision >= 0 ? SceneHistoryStyle.pillColor(row.side) : "grey"
    readonly property color textColour: SceneHistoryStyle.revision >= 0 ? SceneHistoryStyle.pillTextColor(row.side)
                                                                         : "white"
    readonly property real maxContentWidth: Math.max(0, width - 16)
    readonly property bool showsText: !row.hasLines && row.segments.length === 0
    readonly property real contentWidth: row.hasLines ? lines.width
                                         : showsText ? Math.min(plain.implicitWidth, maxContentWidth)
                                         : segments.implicitWidth

    height: bubble.height

    Rectangle {
        id: bubble
        objectName: pill.row.objectKey
        x: pill.row.alignEnd ? pill.width - width : 0
        width: Math.min(pill.width, pill.contentWidth + 16)
        height: (pill.row.hasLines ? lines.height : pill.showsText ? plain.height : segments.height) + 12
        radius: 7
        color: pill.fill

        Column {
            id: lines
            visible: pill.row.hasLines
            x: 8
            y: 6
            width: {
                let widest = 0
                for (let i = 0; i < lineRepeater.count; ++i) {
                    const item = lineRepeater.itemAt(i)
                    if (item) widest = Math.max(widest, item.width)
                }
                return Math.min(widest, pill.maxContentWidth)
            }

            Repeater {
                id: lineRepeater
                model: pill.row.hasLines ? pill.row.lines : []

                SceneHistoryLinePill {
                    required property var modelData
                    x: pill.row.alignEnd ? lines.width - width : 0
                    line: modelData
                    panel: pill.panel
                    textColour: pill.textColour
                    alignEnd: pill.row.alignEnd
                    availableWidth: pill.maxContentWidth
                }
            }
        }

        Text {
            id: plain
            visible: pill.showsText
            x: 8
            y: 6
            width: Math.min(implicitWidth, pill.maxContentWidth)
            textFormat: Text.PlainText
            text: pill.row.text
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: pill.row.alignEnd ? Text.AlignRight : Text.AlignLeft
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 11
            font.weight: 500
            color: pill.textColour
        }

        SceneHistorySegmentRow {
            id: segments
            visible: !pill.row.hasLines && !pill.showsText
            x: 8
            y: 6
            maxWidth: pill.maxContentWidth
            width: implicitWidth
            alignEnd: pill.row.alignEnd
            segments: pill.row.hasLines ? [] : pill.row.segments
            textColour: pill.textColour
            panel: pill.panel
        }
    }
}
