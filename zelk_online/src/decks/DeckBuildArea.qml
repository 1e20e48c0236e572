import QtQuick
import QtQuick.Controls
import ZelkOnline

// The upper panel of the deck builder: the selected deck's lines as centred
// rows of card piles (leader first), the Edit/Stats rail at the right, and the
// status bar with the save status, the legality pill and the card count.
Item {
    id: area
    // The page's text scale (the page height's, times the factor of the scaled text above).
    readonly property real textScale: PageHeightScale.of(area).textScale

    required property DecksScreenState deckState
    // The page scale: the page height over 900.
    property real pageScale: 1

    readonly property real k: 0.9 * pageScale
    readonly property real pileWidth: 110 * k
    readonly property real pileHeight: DeckBuilderLayout.cardHeight(k)
    readonly property real gap: DeckBuilderLayout.cardSpacing(k)
    readonly property bool editing: deckState.builderMode === "edit"
    readonly property var lines: deckState.deckLines

    function spacing(x) { return DeckBuilderLayout.spacing(x, area.pageScale) }
    function control(x) { return DeckBuilderLayout.control(x, area.pageScale) }

    AppText {
        anchors.centerIn: parent
        visible: area.deckState.selectedDeckId.length === 0
        label: "Choose a deck or create one"
        color: ZelkTheme.onSurfaceVariant
        font.pixelSize: 14 * area.textScale
    }

    Item {
        id: body
        visible: area.deckState.selectedDeckId.length > 0
        anchors.fill: parent
        anchors.leftMargin: area.spacing(18)
        anchors.rightMargin: area.spacing(18)
        anchors.topMargin: area.spacing(8)
        anchors.bottomMargin: area.spacing(2)

        Item {
            id: rowsBox
            anchors.left: parent.left
            anchors.right: rail.left
            anchors.rightMargin: area.spacing(8)
            anchors.top: parent.top
            anchors.bottom: statusBar.top
            visible: area.lines.length > 0

            readonly property var layout: DeckBuilderLayout.deckRows(area.lines.length, width, height, area.pageScale)

            Flickable {
                id: scroller
                objectName: "deck-area"
                x: rowsBox.layout.sidePadding
                y: rowsBox.layout.topPadding
                width: rowsBox.layout.rowWidth
                height: rowsBox.layout.viewportHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                contentWidth: width
                contentHeight: Math.max(height, rows.height)

                Column {
                    id: rows
                    objectName: "deck-area-centered-rows"
                    width: scroller.width
                    spacing: area.gap
                    // One row is centred, several sit at the bottom, taller content scrolls.
                    y: rowsBox.layout.rows.length === 1 ? Math.max(0, (scroller.height - height) / 2)
                                                        : Math.max(0, scroller.height - height)

                    Repeater {
                        model: rowsBox.layout.rows
                        delegate: Row {
                            required property var modelData
                            required property int index
                            objectName: "deck-area-row-" + index
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: area.gap

                            Repeater {
                                model: parent.modelData
                                delegate: SameElementClickRegion {
                                    id: pile
                                    required property var modelData
                                    readonly property var line: area.lines[modelData]
                                    readonly property bool removable: !line.isLeader || area.deckState.selectedDeckTotal === 0
                                    readonly property bool acts: area.editing && removable
                                    objectName: "deck-card-pile-" + line.id
                                    width: area.pileWidth
                                    height: area.pileHeight
                                    onTap: if (acts) area.deckState.removeCard(line.id, false)
                                    onSecondaryTap: if (acts) area.deckState.removeCard(line.id, true)

                                    HoverHandler {
                                        cursorShape: pile.acts ? Qt.PointingHandCursor : Qt.ArrowCursor
                                        onHoveredChanged: hovered ? area.deckState.hoverCard(pile.line.id)
                                                                  : area.deckState.leaveCard(pile.line.id)
                                    }

                                    DeckCardWithQuantity {
                                        anchors.fill: parent
                                        quantity: pile.line.quantity
                                        badgeKey: "deck-card-quantity-" + pile.line.id
                                        DeckCardThumb {
                                            anchors.fill: parent
                                            cardId: pile.line.id
                                            cardSet: pile.line.set
                                            cardName: pile.line.name
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            DeckAlwaysVisibleScrollbar {
                objectName: "deck-area-scrollbar"
                visible: rowsBox.layout.scrollbar
                anchors.left: scroller.right
                anchors.leftMargin: DeckBuilderLayout.scrollbarGap
                y: scroller.y
                height: scroller.height
                flickable: scroller
            }
        }

        // The Edit / Stats rail.
        Column {
            id: rail
            anchors.right: parent.right
            anchors.verticalCenter: rowsBox.verticalCenter
            width: area.control(82)
            spacing: area.spacing(8)

            Repeater {
                model: [
                    { mode: "edit", label: "Edit", icon: "edit" },
                    { mode: "stats", label: "Stats", icon: "bar-chart" }
                ]
                delegate: DeckBuilderModeButton {
                    required property var modelData
                    objectName: "deck-builder-mode-" + modelData.mode
                    width: rail.width
                    pageScale: area.pageScale
                    label: modelData.label
                    icon: modelData.icon
                    selected: area.deckState.builderMode === modelData.mode
                    onPressedAction: area.deckState.setBuilderModeText(modelData.mode)
                }
            }
        }

        // Save status, legality and card count.
        Item {
            id: statusBar
            objectName: "deck-status-bar"
            readonly property real x95: area.pageScale * 0.95
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 48 * x95

            AppText {
                id: saveStatus
                objectName: "deck-save-status"
                visible: area.deckState.selectedDeckHasLeaderId
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width / 3)
                label: area.deckState.saveStatus
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 12 * area.textScale
                font.weight: 700
                color: area.deckState.hasSaveMessage ? ZelkTheme.tertiary : ZelkTheme.onSurfaceVariant
                ToolTip.visible: saveHover.hovered
                // Why the change is only on this device, where it is only there.
                ToolTip.text: area.deckState.hasSaveMessage && ApplicationLocalizationScope.revision >= 0
                              ? area.deckState.shownSaveMessage : text

                HoverHandler { id: saveHover }
                TapHandler {
                    enabled: area.deckState.hasSaveMessage && !area.deckState.saving
                    onTapped: area.deckState.retryDeckSync()
                }
            }

            DeckLegalityBadge {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, 260 * statusBar.x95)
                scale_: statusBar.x95
                legality: area.deckState.selectedDeckLegality
            }

            Text {
                objectName: "deck-card-count"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: area.deckState.selectedDeckTotal + " / 50"
                color: ZelkTheme.onSurface
                font.pixelSize: 32 * area.textScale
                font.weight: 900
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                width: Math.min(implicitWidth, parent.width / 3)
            }
        }
    }
}
