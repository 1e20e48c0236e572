import QtQuick
import ZelkOnline

// The segments of an entry or line: texts, and card names as chips whose
// hover shows the card. Every text comes from the log and stays plain.
SceneHistoryWrapRow {
    id: segmentRow

    property var segments: []
    property color textColour: "white"
    property SceneHistoryPanelModel panel: null

    spacing: 4
    runSpacing: 4
    width: maxWidth

    Repeater {
        model: segmentRow.segments

        Item {
            id: segment
            required property var modelData
            readonly property bool card: modelData.card
            objectName: modelData.key
            width: Math.min(card ? caption.implicitWidth + 12 : caption.implicitWidth, segmentRow.maxWidth)
            height: card ? caption.implicitHeight + 4 : Math.max(caption.implicitHeight, 0)

            Rectangle {
                visible: segment.card
                anchors.fill: parent
                radius: height / 2
                color: Qt.rgba(segmentRow.textColour.r, segmentRow.textColour.g, segmentRow.textColour.b, 0.14)
                border.width: 1
                border.color: Qt.rgba(segmentRow.textColour.r, segmentRow.textColour.g, segmentRow.textColour.b, 0.18)
            }

            Text {
                id: caption
                x: segment.card ? 6 : 0
                y: segment.card ? 2 : 0
                width: segment.width - 2 * x
                textFormat: Text.PlainText
                text: segment.modelData.text
                wrapMode: segment.card ? Text.NoWrap : Text.Wrap
                elide: segment.card ? Text.ElideRight : Text.ElideNone
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 11
                font.weight: segment.card ? 700 : 500
                color: segmentRow.textColour
            }

            MouseArea {
                anchors.fill: parent
                enabled: segment.modelData.previewKey.length > 0
                hoverEnabled: true
                acceptedButtons: Qt.NoButton
                onEntered: segmentRow.panel.previewEnter(segment.modelData.previewKey, segment.modelData.cardId,
                                                         segment.modelData.text)
                onExited: segmentRow.panel.previewExit(segment.modelData.previewKey)
            }
        }
    }
}
