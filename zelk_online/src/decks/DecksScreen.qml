import QtQuick
import QtQuick.Controls
import ZelkOnline

// The deck builder page: the deck list, the selected deck's piles with its
// status, and below them the card pool with its search or, in Stats mode,
// the deck's statistics. Names come
// from the user and the server, so they are shown as plain text only.
Rectangle {
    id: page

    property QtObject client: null
    property QtObject preferences: null
    property int activationCount: 0
    property QtObject visualLoadingMode: null
    // The delay between the last change of a deck and its save, in milliseconds.
    property alias saveDebounce: deckState.saveDebounce
    readonly property DecksScreenState state: deckState

    // Told once that the first content is shown.
    signal initialContentReady()
    signal searchFocusChanged(bool focused)

    color: ZelkTheme.background

    // Every measure of the page follows its height.
    readonly property real pageScale: body.pageScale

    DecksScreenState {
        id: deckState
        client: page.client
        preferences: page.preferences
        activationCount: page.activationCount
        visualLoadingMode: page.visualLoadingMode
        onInitialContentReady: page.initialContentReady()
        onSearchFocusChanged: (focused) => page.searchFocusChanged(focused)
        onSearchFocusRequested: {
            const pool = lowerPart.item && lowerPart.item.searchField ? lowerPart.item : null
            if (!pool || !page.visible) return
            // Another page or a dialog over this one keeps the focus it has.
            if (!route.uncovered()) return
            // Another text field keeps the keyboard focus it holds.
            const focusItem = page.Window.activeFocusItem
            if (focusItem && focusItem !== pool.searchField && focusItem instanceof TextInput)
                return
            pool.searchField.forceActiveFocus()
        }
    }

    RouteCurrent {
        id: route
    }

    ProgressiveCardVisualScope {
        anchors.fill: parent
        controller: deckState.visualLoadController

        PageHeightScaleScope {
            anchors.fill: parent
            pageHeight: height

            Rectangle {
                id: body
                objectName: "deck-builder-root"
                anchors.fill: parent
                color: ZelkTheme.surface
                readonly property real pageScale: Math.max(0.01, PageHeightScaleScope.factor)

                // A failed load shows only the way to try again, centred with a margin of 16,
                // its text at the page's own scale.
                PageHeightScaledText {
                    id: errorTexts
                    anchors.fill: parent
                    multiplier: 1
                    visible: deckState.hasLoadError

                    Item {
                        objectName: "deck-error-view"
                        anchors.centerIn: parent
                        width: retry.width + 32
                        height: retry.height + 32

                        ZelkButton {
                            id: retry
                            objectName: "deck-load-retry"
                            anchors.centerIn: parent
                            kind: ZelkButton.Kind.Filled
                            text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr("Retry") : "Retry"
                            pressedAction: function() { deckState.loadData() }
                        }
                    }
                }

                // The deck list and the editor, their texts at 0.95 of the page's scale.
                PageHeightScaledText {
                    anchors.fill: parent
                    multiplier: 0.95
                    visible: !deckState.hasLoadError

                    Row {
                        id: content
                        visible: !deckState.hasLoadError
                        anchors.fill: parent

                        // The deck list, 156 wide or as wide as its buttons' labels need.
                        // Before the first load only "Import" and "New deck" act.
                        DeckListPanel {
                            id: deckList
                            width: Math.max(156, implicitWidth)
                            height: content.height
                            decks: deckState.loaded ? deckState.deckListEntries : []
                            selectedDeckId: deckState.loaded ? deckState.selectedDeckId : ""
                            importRefusal: ApplicationLocalizationScope.revision >= 0 ? deckState.importRefusal : ""
                            onSelectRequested: (deckId) => { if (deckState.loaded) deckState.selectDeck(deckId) }
                            onCreateRequested: deckState.createNewDeck()
                            onImportRequested: deckState.importDeckFromClipboard()
                            onCopyRequested: (deckId) => { if (deckState.loaded) deckState.copyDecklist(deckId) }
                            onShareRequested: (deckId) => { if (deckState.loaded) deckState.shareDeck(deckId) }
                            onDeleteRequested: (deckId) => { if (deckState.loaded) deckState.deleteDeck(deckId) }
                            onReorderRequested: (deckIds) => { if (deckState.loaded) deckState.commitDeckOrderIds(deckIds) }
                        }

                        Rectangle {
                            width: 1
                            height: content.height
                            color: ZelkTheme.outline
                            opacity: 0.4
                        }

                        // The editor: the build area above the card pool or the statistics;
                        // an empty place until the first load has ended.
                        Item {
                            id: editor
                            objectName: "deck-editor"
                            width: Math.max(0, content.width - deckList.width - 1)
                            height: content.height

                            Column {
                                visible: deckState.loaded
                                width: editor.width
                                height: editor.height

                                // The selected deck's piles, its mode rail and status bar.
                                DeckBuildArea {
                                    id: buildArea
                                    objectName: "deck-build-panel"
                                    width: editor.width
                                    height: DeckBuilderLayout.buildAreaHeight(body.pageScale, editor.height)
                                    deckState: page.state
                                    pageScale: body.pageScale
                                }

                                Rectangle {
                                    width: editor.width
                                    height: 1
                                    color: ZelkTheme.outline
                                    opacity: 0.4
                                }

                                // The card search and pool while editing; the statistics in Stats mode.
                                Loader {
                                    id: lowerPart
                                    width: editor.width
                                    height: Math.max(0, editor.height - buildArea.height - 1)
                                    active: deckState.loaded
                                    sourceComponent: deckState.builderMode === "stats" ? statsPart : poolPart
                                }
                            }
                        }
                    }
                }

                Component {
                    id: poolPart
                    DeckCardPoolArea {
                        deckState: page.state
                        pageScale: body.pageScale
                    }
                }

                Component {
                    id: statsPart
                    DeckStatsPanel {
                        deckState: page.state
                        pageScale: body.pageScale
                    }
                }
            }
        }
    }

    // The actions' confirmations, for 4 seconds.
    ZelkSnackBar {
        objectName: "deck-notice"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        z: 10
        message: deckState.notice
    }

    Component.onDestruction: deckState.dispose()
}
