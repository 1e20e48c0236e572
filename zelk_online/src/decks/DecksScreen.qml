import QtQuick
import QtQuick.Controls
import ZelkOnline

// The deck builder page: the deck list, the selected deck's piles with its
// status, and the card pool with its search. Names come
// from the user and the server, so they are shown as plain text only.
Rectangle {
    id: page

    property QtObject client: null
    property QtObject preferences: null
    property int activationCount: 0
    property QtObject visualLoadingMode: null
    readonly property DecksScreenState state: deckState

    // Told once that the first content is shown.
    signal initialContentReady()
    signal searchFocusChanged(bool focused)

    color: ZelkTheme.background

    // Every measure of the page follows its height.
    readonly property real pageScale: Math.max(0.01, PageHeightScaleScope.factor)

    DecksScreenState {
        id: deckState
        client: page.client
        preferences: page.preferences
        activationCount: page.activationCount
        visualLoadingMode: page.visualLoadingMode
        onInitialContentReady: page.initialContentReady()
        onSearchFocusChanged: (focused) => page.searchFocusChanged(focused)
        onSearchFocusRequested: {
            // Another text field keeps the keyboard focus it holds.
            const focusItem = page.Window.activeFocusItem
            if (focusItem && focusItem !== poolArea.searchField && focusItem instanceof TextInput)
                return
            if (page.visible)
                poolArea.searchField.forceActiveFocus()
        }
    }

    ProgressiveCardVisualScope {
        anchors.fill: parent
        controller: deckState.visualLoadController

        AppText {
            anchors.centerIn: parent
            visible: !deckState.loaded && !deckState.hasLoadError
            label: "Loading decks..."
            color: ZelkTheme.onSurfaceVariant
        }

        Column {
            anchors.centerIn: parent
            spacing: 12
            visible: deckState.hasLoadError
            AppText {
                label: "Decks could not be loaded."
                color: ZelkTheme.onSurface
            }
            Button {
                objectName: "deck-load-retry"
                text: "Retry"
                onClicked: deckState.loadData()
            }
        }

        // The deck list. Before the first load only "Import" and "New deck" act.
        DeckListPanel {
            id: deckList
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 156
            decks: deckState.deckListEntries
            selectedDeckId: deckState.selectedDeckId
            onSelectRequested: (deckId) => { if (deckState.loaded) deckState.selectDeck(deckId) }
            onCreateRequested: deckState.createNewDeck()
            onImportRequested: deckState.importDeckFromClipboard()
            onCopyRequested: (deckId) => deckState.copyDecklist(deckId)
            onShareRequested: (deckId) => deckState.shareDeck(deckId)
            onDeleteRequested: (deckId) => deckState.deleteDeck(deckId)
            onReorderRequested: (deckIds) => deckState.commitDeckOrderIds(deckIds)
        }

        Rectangle {
            id: listDivider
            anchors.left: deckList.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 1
            color: ZelkTheme.outline
            opacity: 0.4
        }

        // The selected deck's piles, its mode rail and status bar.
        DeckBuildArea {
            id: buildArea
            visible: deckState.loaded
            anchors.left: listDivider.right
            anchors.right: parent.right
            anchors.top: parent.top
            height: parent.height * 0.36
            deckState: deckState
            pageScale: page.pageScale
        }

        // The card search, its controls and the card pool.
        DeckCardPoolArea {
            id: poolArea
            visible: deckState.loaded
            anchors.left: listDivider.right
            anchors.right: parent.right
            anchors.top: buildArea.bottom
            anchors.bottom: parent.bottom
            deckState: deckState
            pageScale: page.pageScale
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
