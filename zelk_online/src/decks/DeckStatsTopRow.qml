import QtQuick
import ZelkOnline

// The searchers beside (or above) the counters; the counters alone when the
// deck has no searcher. Only the arrangement in use is built.
Loader {
    id: topRow

    required property DeckStatsPanelModel stats
    property real pageScale: 1
    property bool stacked: false
    readonly property real g: 14 * pageScale * 0.6

    sourceComponent: stats.searchers.length === 0 ? countersOnly : (stacked ? stackedRow : sideBySide)

    Component {
        id: countersOnly
        DeckStatsCounters {
            stats: topRow.stats
            pageScale: topRow.pageScale
        }
    }
    Component {
        id: stackedRow
        Column {
            spacing: topRow.g
            DeckStatsSearchers {
                stats: topRow.stats
                pageScale: topRow.pageScale
                width: topRow.width
                height: Math.max(0, (topRow.height - topRow.g) / 2)
            }
            DeckStatsCounters {
                stats: topRow.stats
                pageScale: topRow.pageScale
                width: topRow.width
                height: Math.max(0, (topRow.height - topRow.g) / 2)
            }
        }
    }
    Component {
        id: sideBySide
        DeckStatsNaturalRow {
            stats: topRow.stats
            spacing: topRow.g
            leftPreferred: topRow.stats.searchersPreferredWidth * topRow.pageScale
            rightPreferred: 378 * topRow.pageScale
            leftView: Component {
                DeckStatsSearchers {
                    stats: topRow.stats
                    pageScale: topRow.pageScale
                }
            }
            rightView: Component {
                DeckStatsCounters {
                    stats: topRow.stats
                    pageScale: topRow.pageScale
                }
            }
        }
    }
}
