import QtQuick
import ZelkOnline

// The searchers beside (or above) the counters; the counters alone when the
// deck has no searcher. Only the arrangement in use is built.
Loader {
    id: top

    required property DeckStatsPanelModel stats
    property real pageScale: 1
    property bool stacked: false
    readonly property real g: 14 * pageScale * 0.6

    sourceComponent: stats.searchers.length === 0 ? countersOnly : (stacked ? stackedRow : sideBySide)

    Component {
        id: countersOnly
        DeckStatsCounters {
            stats: top.stats
            pageScale: top.pageScale
        }
    }
    Component {
        id: stackedRow
        Column {
            spacing: top.g
            DeckStatsSearchers {
                stats: top.stats
                pageScale: top.pageScale
                width: top.width
                height: Math.max(0, (top.height - top.g) / 2)
            }
            DeckStatsCounters {
                stats: top.stats
                pageScale: top.pageScale
                width: top.width
                height: Math.max(0, (top.height - top.g) / 2)
            }
        }
    }
    Component {
        id: sideBySide
        DeckStatsNaturalRow {
            stats: top.stats
            spacing: top.g
            leftPreferred: top.stats.searchersPreferredWidth * top.pageScale
            rightPreferred: 378 * top.pageScale
            left: Component {
                DeckStatsSearchers {
                    stats: top.stats
                    pageScale: top.pageScale
                }
            }
            right: Component {
                DeckStatsCounters {
                    stats: top.stats
                    pageScale: top.pageScale
                }
            }
        }
    }
}
