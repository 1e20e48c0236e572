import QtQuick
import ZelkOnline

// The deck's types or attributes as outlined chips with counts, centred, all
// at the panel's shared chip scale; the empty text without entries.
DeckStatsSection {
    id: breakdown

    // Each: {name, count, key}.
    property var entries: []
    property string emptyText: ""
    property real chipScale: 1

    titleGap: 8

    component Chip: Rectangle {
        id: chip
        property string name: ""
        property int count: 0
        property real chipScale: 1
        property real pageScale: 1
        width: chipText.implicitWidth + 24 * pageScale * chipScale
        height: chipText.implicitHeight + 14 * pageScale * chipScale
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: ZelkTheme.outline
        Text {
            id: chipText
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: chip.name + " (" + chip.count + ")"
            font.pixelSize: Math.max(1, 14 * chip.chipScale * breakdown.textScale)
            font.weight: 700
            color: ZelkTheme.onSurface
        }
    }

    AppText {
        anchors.centerIn: parent
        visible: breakdown.entries.length === 0
        label: breakdown.emptyText
        color: ZelkTheme.onSurfaceVariant
    }

    Flow {
        id: chips
        visible: breakdown.entries.length > 0 && breakdown.chipScale > 0
        readonly property real gap: 8 * breakdown.pageScale * breakdown.chipScale
        // As wide as one line of every chip, within the body: short groups stay centred.
        readonly property real lineWidth: {
            let sum = 0
            for (let i = 0; i < repeater.count; ++i) {
                const item = repeater.itemAt(i)
                if (item) sum += item.width + (i > 0 ? gap : 0)
            }
            return Math.ceil(sum) + 1
        }
        width: Math.min(breakdown.bodyWidth, lineWidth)
        anchors.centerIn: parent
        spacing: gap
        Repeater {
            id: repeater
            model: breakdown.entries
            delegate: Chip {
                required property var modelData
                objectName: modelData.key
                name: modelData.name
                count: modelData.count
                chipScale: breakdown.chipScale
                pageScale: breakdown.pageScale
            }
        }
    }
}
