import QtQuick
import ZelkOnline

// The deck builder's statistics mode, in place of the card pool: the hovered
// card's overview at the left, then the searchers' hit chances and the
// counter make-up above the deck's types and attributes. Every list comes
// from the page's selected deck; the measures follow the space given.
Item {
    id: panel

    required property DecksScreenState deckState
    property real pageScale: 1
    property bool showOverview: true

    readonly property real s: pageScale
    readonly property real m: 0.6 * pageScale
    readonly property real g: 14 * pageScale * 0.6

    DeckStatsPanelModel {
        id: statsModel
        deckState: panel.deckState
        fontFamily: ZelkTheme.fontFamily
    }

    Row {
        id: row
        objectName: "deck-stats-panel"
        anchors.fill: parent
        anchors.leftMargin: 18 * panel.m
        anchors.rightMargin: 18 * panel.m
        anchors.bottomMargin: 18 * panel.m
        anchors.topMargin: 12 * panel.m
        spacing: panel.showOverview ? 16 * panel.m : 0

        DeckCardOverview {
            id: overviewColumn
            objectName: "deck-card-overview-column"
            visible: panel.showOverview
            width: visible ? DeckBuilderLayout.overviewWidth(row.width, row.height, panel.pageScale) : 0
            height: row.height
            card: panel.deckState.hoveredCardEntry
        }

        Item {
            id: contentBox
            width: Math.max(0, row.width - (panel.showOverview ? row.spacing + overviewColumn.width : 0))
            height: row.height
            readonly property bool wide: statsModel.isWide(width, panel.pageScale)

            Loader {
                anchors.fill: parent
                sourceComponent: contentBox.wide ? wideContent : narrowContent
            }

            Component {
                id: wideContent
                Column {
                    objectName: "deck-stats-content"
                    spacing: panel.g
                    DeckStatsTopRow {
                        stats: statsModel
                        pageScale: panel.pageScale
                        width: contentBox.width
                        height: Math.max(0, (contentBox.height - panel.g) / 2)
                    }
                    DeckStatsBreakdownRow {
                        stats: statsModel
                        pageScale: panel.pageScale
                        width: contentBox.width
                        height: Math.max(0, (contentBox.height - panel.g) / 2)
                    }
                }
            }

            Component {
                id: narrowContent
                Flickable {
                    objectName: "deck-stats-content"
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    contentWidth: width
                    contentHeight: narrowColumn.height
                    Column {
                        id: narrowColumn
                        spacing: panel.g
                        DeckStatsTopRow {
                            stats: statsModel
                            pageScale: panel.pageScale
                            stacked: true
                            width: contentBox.width
                            height: statsModel.searchers.length === 0 ? 280 * panel.s : 2 * 280 * panel.s + panel.g
                        }
                        DeckStatsBreakdownRow {
                            stats: statsModel
                            pageScale: panel.pageScale
                            stacked: true
                            width: contentBox.width
                            height: 2 * 280 * panel.s + panel.g
                        }
                    }
                }
            }
        }
    }
}
