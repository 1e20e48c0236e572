import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import ZelkOnline

// The card pool: the hovered-card overview at the left, then the search
// field with the format and sort controls, and the grid of card tiles with
// how many copies the selected deck holds. The page filters, sorts and
// carries out every choice.
Item {
    id: area
    // The page's text scale (the page height's, times the factor of the scaled text above).
    readonly property real textScale: PageHeightScale.of(area).textScale

    required property DecksScreenState deckState
    property real pageScale: 1
    property bool showOverview: true
    property bool showScrollbar: true
    readonly property alias searchField: search

    readonly property var cards: deckState.poolCards
    readonly property var quantities: deckState.poolQuantities
    // The pool's own record of the hovered card and of the exit last told.
    property string hoveredId: ""
    property string lastExitedId: ""
    property point pointer: Qt.point(NaN, NaN)
    property bool refreshScheduled: false

    function spacing(x) { return DeckBuilderLayout.spacing(x, area.pageScale) }
    function control(x) { return DeckBuilderLayout.control(x, area.pageScale) }

    function handleCardHover(id) {
        area.lastExitedId = ""
        area.hoveredId = id
        area.deckState.hoverCard(id)
    }
    function handleCardExit(id) {
        if (area.lastExitedId === id) return
        area.lastExitedId = id
        if (area.hoveredId === id) area.hoveredId = ""
        area.deckState.leaveCard(id)
    }

    // Content scrolled under a pointer at rest: find the card under it by the grid's arithmetic.
    function scheduleHoveredCardRefresh() {
        if (area.refreshScheduled || isNaN(area.pointer.x)) return
        area.refreshScheduled = true
        const window = area.Window.window
        if (!window) { area.refreshScheduled = false; return }
        const refresh = function() {
            window.frameSwapped.disconnect(refresh)
            area.refreshScheduled = false
            if (area.visible) area.refreshHoveredCardUnderPointer()
        }
        window.frameSwapped.connect(refresh)
        window.update()
    }
    function refreshHoveredCardUnderPointer() {
        if (isNaN(area.pointer.x)) return
        const local = gridBox.mapFromGlobal(area.pointer.x, area.pointer.y)
        const index = DeckBuilderLayout.poolCardIndexAt(gridBox.metrics, local.x, local.y, grid.contentY - grid.originY,
                                                        gridBox.width, gridBox.height, area.cards.length)
        if (index >= 0) area.handleCardHover(area.cards[index].id)
        else if (area.hoveredId.length > 0) area.handleCardExit(area.hoveredId)
    }

    Row {
        id: layout
        objectName: "deck-card-pool-layout"
        anchors.fill: parent
        anchors.leftMargin: area.spacing(18)
        anchors.rightMargin: area.spacing(18)
        anchors.bottomMargin: area.spacing(18)
        anchors.topMargin: area.spacing(12)
        spacing: area.showOverview ? area.spacing(16) : 0

        DeckCardOverview {
            id: overviewColumn
            objectName: "deck-card-overview-column"
            visible: area.showOverview
            width: visible ? DeckBuilderLayout.overviewWidth(layout.width, layout.height, area.pageScale) : 0
            height: layout.height
            card: area.deckState.hoveredCardEntry
        }

        Column {
            id: poolColumn
            width: layout.width - (area.showOverview ? layout.spacing + overviewColumn.width : 0)
            height: layout.height
            spacing: area.spacing(8)

            // The header: one row when wide enough, else the field above the centred controls.
            Item {
                id: header
                objectName: "deck-card-pool-header"
                readonly property bool oneRow: DeckBuilderLayout.headerOneRow(width, area.pageScale)
                width: poolColumn.width
                height: oneRow ? Math.max(search.height, controls.height)
                               : search.height + area.spacing(8) + controls.height * controlsBox.fit

                TextField {
                    id: search
                    objectName: "deck-card-search"
                    width: header.oneRow ? header.width - controls.width - area.spacing(12) : header.width
                    leftPadding: 42 * area.pageScale * 0.95
                    rightPadding: 46 * area.pageScale * 0.95
                    topPadding: 10 * area.pageScale * 0.95
                    bottomPadding: 10 * area.pageScale * 0.95
                    placeholderText: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr("Search...") : "Search..."
                    font.pixelSize: 16 * area.textScale
                    color: ZelkTheme.onSurface
                    placeholderTextColor: ZelkTheme.onSurfaceVariant
                    text: area.deckState.searchText
                    onTextEdited: area.deckState.searchText = text
                    onActiveFocusChanged: area.deckState.handleSearchFocusChanged(activeFocus)
                    // Enter neither submits nor moves the focus.
                    Keys.onReturnPressed: (event) => event.accepted = true
                    Keys.onEnterPressed: (event) => event.accepted = true

                    TextFieldOutsidePress {
                        field: search
                    }
                    background: Rectangle {
                        radius: 4
                        color: "transparent"
                        border.width: search.activeFocus ? 2 : 1
                        border.color: search.activeFocus ? ZelkTheme.primary : ZelkTheme.outline
                    }

                    IconImage {
                        objectName: "deck-search-icon"
                        readonly property real side: 24 * area.pageScale * 0.95
                        x: (42 * area.pageScale * 0.95 - width) / 2
                        anchors.verticalCenter: parent.verticalCenter
                        width: side
                        height: side
                        sourceSize: Qt.size(Math.ceil(side), Math.ceil(side))
                        source: "qrc:/ZelkOnline/resources/assets/ui/decks/search.svg"
                        color: ZelkTheme.onSurfaceVariant
                    }

                    Item {
                        id: infoBox
                        objectName: "deck-search-info-box"
                        anchors.right: parent.right
                        anchors.rightMargin: area.spacing(8)
                        anchors.verticalCenter: parent.verticalCenter
                        width: 30 * area.pageScale * 0.95
                        height: 40 * area.pageScale * 0.95

                        IconImage {
                            objectName: "deck-search-info"
                            readonly property real side: 19 * area.pageScale * 0.95
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: side
                            height: side
                            sourceSize: Qt.size(Math.ceil(side), Math.ceil(side))
                            source: "qrc:/ZelkOnline/resources/assets/ui/decks/info.svg"
                            color: ZelkTheme.onSurfaceVariant
                            opacity: 0.86
                        }
                        HoverHandler { id: infoHover; cursorShape: Qt.WhatsThisCursor }
                        ToolTip.visible: infoHover.hovered
                        ToolTip.delay: 300
                        ToolTip.text: DeckBuilderLayout.searchHelp.split("\n").map(function(line) {
                            return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(line) : line
                        }).join("\n")
                    }
                }

                Item {
                    id: controlsBox
                    readonly property real fit: header.oneRow ? 1 : Math.min(1, header.width / Math.max(1, controls.width))
                    x: header.oneRow ? header.width - controls.width : (header.width - controls.width * fit) / 2
                    y: header.oneRow ? (header.height - controls.height) / 2 : search.height + area.spacing(8)
                    width: controls.width * fit
                    height: controls.height * fit

                    Row {
                        id: controls
                        objectName: "deck-card-pool-header-controls"
                        scale: controlsBox.fit
                        transformOrigin: Item.TopLeft
                        spacing: area.spacing(8)

                        DeckDropdownSelector {
                            objectName: "deck-format-selector"
                            anchors.verticalCenter: parent.verticalCenter
                            baseWidth: 124
                            pageScale: area.pageScale
                            label: ({ standard: "Standard", extra: "Extra", all: "All" })[area.deckState.formatFilter]
                            options: [
                                { value: "standard", label: "Standard", key: "deck-format-option-standard" },
                                { value: "extra", label: "Extra", key: "deck-format-option-extra" },
                                { value: "all", label: "All", key: "deck-format-option-all" }
                            ]
                            onSelected: (value) => area.deckState.formatFilter = value
                        }

                        Row {
                            objectName: "deck-card-pool-sort-controls"
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: area.spacing(8)

                            DeckDropdownSelector {
                                objectName: "deck-sort-selector"
                                anchors.verticalCenter: parent.verticalCenter
                                baseWidth: 142
                                pageScale: area.pageScale
                                label: area.deckState.sortMode === "cost" ? "Sort: Cost" : "Sort: Number"
                                options: [
                                    { value: "cost", label: "Cost", key: "deck-sort-option-cost" },
                                    { value: "number", label: "Number", key: "deck-sort-option-number" }
                                ]
                                onSelected: (value) => area.deckState.sortMode = value
                            }

                            DeckSeparateToggle {
                                objectName: "deck-separate-event-stage"
                                anchors.verticalCenter: parent.verticalCenter
                                pageScale: area.pageScale
                                value: area.deckState.separateEventStage
                                onChangeRequested: (value) => area.deckState.separateEventStage = value
                            }
                        }
                    }
                }
            }

            Item {
                width: poolColumn.width
                height: Math.max(0, poolColumn.height - header.height - poolColumn.spacing)

                BusyIndicator {
                    anchors.centerIn: parent
                    running: visible && TickerMode.tickersOn
                    visible: area.deckState.loading && area.cards.length === 0
                }

                AppText {
                    objectName: "card-pool-empty"
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 32, 420)
                    visible: label.length > 0
                    label: area.deckState.poolEmptyText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: ZelkTheme.onSurfaceVariant
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 15 * area.textScale
                }

                Item {
                    id: gridBox
                    readonly property var metrics: DeckBuilderLayout.poolGrid(parent.width, area.pageScale, area.showScrollbar)
                    width: area.showScrollbar ? Math.max(0, parent.width - 20) : parent.width
                    height: parent.height

                    HoverHandler {
                        onPointChanged: area.pointer = gridBox.mapToGlobal(point.position.x, point.position.y)
                        onHoveredChanged: if (!hovered) {
                            area.pointer = Qt.point(NaN, NaN)
                            area.lastExitedId = ""
                        }
                    }

                    GridView {
                        id: grid
                        objectName: "card-pool"
                        x: gridBox.metrics.sideInset
                        width: gridBox.metrics.columns * (gridBox.metrics.tileWidth + gridBox.metrics.spacing) + 0.5
                        height: parent.height
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        cellWidth: gridBox.metrics.tileWidth + gridBox.metrics.spacing
                        cellHeight: gridBox.metrics.tileHeight + gridBox.metrics.spacing
                        model: area.cards
                        onMovingChanged: area.deckState.handleCardPoolScrollingChanged(moving)
                        onContentYChanged: area.scheduleHoveredCardRefresh()

                        delegate: SameElementClickRegion {
                            id: tile
                            required property var modelData
                            objectName: "card-pool-card-" + modelData.id
                            width: gridBox.metrics.tileWidth
                            height: gridBox.metrics.tileHeight
                            onTap: area.deckState.tapPoolCard(modelData.id, false)
                            onSecondaryTap: area.deckState.tapPoolCard(modelData.id, true)

                            HoverHandler {
                                cursorShape: Qt.PointingHandCursor
                                onHoveredChanged: hovered ? area.handleCardHover(tile.modelData.id)
                                                          : area.handleCardExit(tile.modelData.id)
                            }

                            DeckCardWithQuantity {
                                anchors.fill: parent
                                quantity: area.quantities[tile.modelData.id] || 0
                                badgeKey: "card-pool-quantity-" + tile.modelData.id
                                showSingleBadge: true
                                DeckCardThumb {
                                    anchors.fill: parent
                                    cardId: tile.modelData.id
                                    cardSet: tile.modelData.set
                                    cardName: tile.modelData.name
                                }
                            }
                        }
                    }
                }

                DeckAlwaysVisibleScrollbar {
                    objectName: "card-pool-scrollbar"
                    visible: area.showScrollbar
                    anchors.left: gridBox.right
                    anchors.leftMargin: DeckBuilderLayout.scrollbarGap
                    height: parent.height
                    flickable: grid
                }
            }
        }
    }

    Component.onDestruction: if (grid.moving) area.deckState.handleCardPoolScrollingChanged(false)
}
