import QtQuick
import QtQuick.Controls
import ZelkOnline

// The deck builder page in its plain form: the deck names, the selected deck's
// lines with the save status, the card search and the card pool. Names come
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
            if (focusItem && focusItem !== searchField && focusItem instanceof TextInput)
                return
            if (page.visible)
                searchField.forceActiveFocus()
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

        // The selected deck: title, count, status and lines.
        Item {
            id: buildArea
            visible: deckState.loaded
            anchors.left: listDivider.right
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 12
            height: parent.height * 0.36

            Text {
                id: deckTitle
                objectName: "deck-title"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.right: deckCount.left
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: deckState.selectedDeckTitle
                color: ZelkTheme.onSurface
                font.pixelSize: 20
                font.weight: 700
            }
            Text {
                id: deckCount
                objectName: "deck-card-count"
                anchors.right: saveStatus.left
                anchors.rightMargin: 16
                anchors.verticalCenter: deckTitle.verticalCenter
                textFormat: Text.PlainText
                text: deckState.selectedDeckTotal + " / 50"
                color: ZelkTheme.onSurfaceVariant
            }
            AppText {
                id: saveStatus
                objectName: "deck-save-status"
                anchors.right: parent.right
                anchors.verticalCenter: deckTitle.verticalCenter
                label: deckState.saveStatus
                color: deckState.saveStatus === "Saved locally - Retry" ? ZelkTheme.error : ZelkTheme.onSurfaceVariant

                // "Saved locally - Retry" sends the waiting changes again.
                MouseArea {
                    anchors.fill: parent
                    enabled: deckState.saveStatus === "Saved locally - Retry"
                    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: deckState.retryDeckSync()
                }
            }
            AppText {
                anchors.left: parent.left
                anchors.top: deckTitle.bottom
                anchors.topMargin: 8
                visible: deckState.choosingLeader
                label: "Choose leader"
                color: ZelkTheme.onSurfaceVariant
            }
            Flow {
                objectName: "deck-lines"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: deckTitle.bottom
                anchors.topMargin: 12
                anchors.bottom: parent.bottom
                spacing: 6
                clip: true
                Repeater {
                    model: deckState.deckLines
                    delegate: Rectangle {
                        objectName: "deck-line-" + modelData.id
                        width: 150
                        height: 34
                        radius: 6
                        color: modelData.isLeader ? ZelkTheme.secondaryContainer : ZelkTheme.surfaceContainerHigh
                        Text {
                            anchors.fill: parent
                            anchors.margins: 6
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: (modelData.isLeader ? "" : modelData.quantity + "x ") + modelData.name
                            color: ZelkTheme.onSurface
                            font.pixelSize: 12
                        }
                        MouseArea {
                            anchors.fill: parent
                            acceptedButtons: Qt.LeftButton | Qt.RightButton
                            hoverEnabled: true
                            onClicked: (mouse) => deckState.removeCard(modelData.id, mouse.button === Qt.RightButton)
                            onEntered: deckState.hoverCard(modelData.id)
                            onExited: deckState.leaveCard(modelData.id)
                        }
                    }
                }
            }
        }

        // The card search and the card pool.
        TextField {
            id: searchField
            objectName: "deck-card-search"
            visible: deckState.loaded
            anchors.left: listDivider.right
            anchors.right: parent.right
            anchors.top: buildArea.bottom
            anchors.margins: 12
            placeholderText: "Deck search"
            color: ZelkTheme.onSurface
            placeholderTextColor: ZelkTheme.onSurfaceVariant
            Accessible.name: "Deck search"
            text: deckState.searchText
            onTextEdited: deckState.searchText = text
            onActiveFocusChanged: deckState.handleSearchFocusChanged(activeFocus)
        }

        GridView {
            id: pool
            objectName: "card-pool"
            visible: deckState.loaded
            anchors.left: listDivider.right
            anchors.right: parent.right
            anchors.top: searchField.bottom
            anchors.bottom: parent.bottom
            anchors.margins: 12
            clip: true
            cellWidth: 132
            cellHeight: 64
            model: deckState.poolCards
            onMovingChanged: deckState.handleCardPoolScrollingChanged(moving)
            delegate: Rectangle {
                objectName: "card-pool-card-" + modelData.id
                width: pool.cellWidth - 6
                height: pool.cellHeight - 6
                radius: 6
                color: ZelkTheme.surfaceContainerHigh
                border.color: ZelkTheme.outlineVariant
                readonly property int quantity: deckState.poolQuantities[modelData.id] || 0
                Column {
                    anchors.fill: parent
                    anchors.margins: 6
                    spacing: 2
                    Text {
                        width: parent.width
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        text: modelData.name
                        color: ZelkTheme.onSurface
                        font.pixelSize: 12
                        font.weight: 600
                    }
                    Text {
                        width: parent.width
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        text: modelData.id + "  " + modelData.category + (modelData.cost !== "" ? "  " + modelData.cost : "")
                        color: ZelkTheme.onSurfaceVariant
                        font.pixelSize: 10
                    }
                }
                Rectangle {
                    visible: parent.quantity > 0
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 4
                    width: 22
                    height: 18
                    radius: 9
                    color: ZelkTheme.primary
                    Text {
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: parent.parent.quantity
                        color: ZelkTheme.onPrimary
                        font.pixelSize: 11
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    hoverEnabled: true
                    onClicked: (mouse) => deckState.tapPoolCard(modelData.id, mouse.button === Qt.RightButton)
                    onEntered: deckState.hoverCard(modelData.id)
                    onExited: deckState.leaveCard(modelData.id)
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
