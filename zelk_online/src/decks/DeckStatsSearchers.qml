import QtQuick
import ZelkOnline

// The searchers' cards, each with its hit chances, in the grid that fits the
// section best.
DeckStatsSection {
    id: searchers

    required property DeckStatsPanelModel stats
    readonly property var grid: stats.gridLayout(bodyWidth, bodyHeight)

    objectName: "deck-searcher-hit-chance-section"
    title: "Searchers hit chances"
    titleGap: 6

    Item {
        anchors.centerIn: parent
        width: searchers.grid.columns * searchers.grid.cardWidth
               + (searchers.grid.columns - 1) * searchers.grid.spacing
        height: searchers.grid.rows * searchers.grid.cardHeight + (searchers.grid.rows - 1) * searchers.grid.spacing

        Flow {
            objectName: "deck-searcher-hit-chance-grid"
            anchors.fill: parent
            spacing: searchers.grid.spacing
            Repeater {
                model: searchers.grid.unit > 0 ? searchers.stats.searchers : []
                delegate: DeckSearcherHitChanceCard {
                    required property var modelData
                    searcher: modelData
                    unit: searchers.grid.unit
                    onHoverEntered: (cardId) => searchers.stats.hoverCard(cardId)
                    onHoverExited: (cardId) => searchers.stats.leaveCard(cardId)
                }
            }
        }
    }
}
