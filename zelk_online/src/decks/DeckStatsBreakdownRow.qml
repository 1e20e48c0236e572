import QtQuick
import ZelkOnline

// The deck's types and attributes, side by side or stacked, with one chip
// scale for both so their chips read alike.
Loader {
    id: lower

    required property DeckStatsPanelModel stats
    property real pageScale: 1
    property bool stacked: false
    readonly property real g: 14 * pageScale * 0.6
    readonly property real typesPreferred: stats.typesPreferredWidth * pageScale
    readonly property real attributesPreferred: stats.attributesPreferredWidth * pageScale
    readonly property var widths: stats.naturalWidths(g, typesPreferred, width, attributesPreferred)
    readonly property real sectionHeight: stacked ? Math.max(0, (height - g) / 2) : height
    readonly property real chipScale: stacked ? stats.chipScale(width, width, sectionHeight, pageScale)
                                              : stats.chipScale(widths.left, widths.right, sectionHeight, pageScale)

    sourceComponent: stacked ? stackedRow : sideBySide

    Component {
        id: types
        DeckStatsBreakdown {
            objectName: "deck-types-section"
            title: "Deck types"
            emptyText: "No types."
            entries: lower.stats.types
            chipScale: lower.chipScale
            pageScale: lower.pageScale
        }
    }
    Component {
        id: attributes
        DeckStatsBreakdown {
            objectName: "deck-attributes-section"
            title: "Deck attributes"
            emptyText: "No attributes."
            entries: lower.stats.attributes
            chipScale: lower.chipScale
            pageScale: lower.pageScale
        }
    }
    Component {
        id: stackedRow
        Column {
            spacing: lower.g
            Loader {
                width: lower.width
                height: lower.sectionHeight
                sourceComponent: types
            }
            Loader {
                width: lower.width
                height: lower.sectionHeight
                sourceComponent: attributes
            }
        }
    }
    Component {
        id: sideBySide
        DeckStatsNaturalRow {
            stats: lower.stats
            spacing: lower.g
            leftPreferred: lower.typesPreferred
            rightPreferred: lower.attributesPreferred
            leftView: types
            rightView: attributes
        }
    }
}
