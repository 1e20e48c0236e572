import QtQuick
import QtQuick.Controls
import ZelkOnline

// The deck list column of the deck builder: "Import" and "New deck" on top,
// below them one tile per deck in the page's order. The panel changes no deck
// itself; it reports every choice through its signals.
Rectangle {
    id: panel

    // The page's deck entries (id, displayName, leaderId, leaderSet, leaderName, hasLeader).
    property var decks: []
    property string selectedDeckId: ""
    // Why the last import failed, said under its button; empty when it did not.
    property string importRefusal: ""

    signal selectRequested(string deckId)
    signal createRequested()
    signal importRequested()
    signal copyRequested(string deckId)
    signal shareRequested(string deckId)
    signal deleteRequested(string deckId)
    signal reorderRequested(var deckIds)

    property Item openMenu: null

    function hideMenu() {
        if (openMenu) {
            const menu = openMenu
            openMenu = null
            menu.destroy()
        }
    }

    function showMenu(deckId, scenePosition) {
        hideMenu()
        const window = panel.Window.window
        if (!window) return
        const entry = function(handler) {
            return function() {
                if (panel.openMenu === menu) panel.hideMenu()
                handler(deckId)
            }
        }
        const menu = contextMenu.createObject(window.contentItem, {
            position: scenePosition,
            actions: [
                { key: "deck-context-copy", icon: "qrc:/ZelkOnline/resources/assets/ui/actions/copy.svg",
                  label: "Copy decklist", destructive: false, onSelected: entry(panel.copyRequested) },
                { key: "deck-context-share", icon: "qrc:/ZelkOnline/resources/assets/ui/actions/share.svg",
                  label: "Share deck", destructive: false, onSelected: entry(panel.shareRequested) },
                { key: "deck-context-delete", icon: "qrc:/ZelkOnline/resources/assets/ui/actions/delete.svg",
                  label: "Delete", destructive: true, onSelected: entry(panel.deleteRequested) }
            ]
        })
        panel.openMenu = menu
    }

    objectName: "deck-list-panel"
    // Room for the wider of the two buttons at its label's full size: a longer translation
    // ("Nouveau deck") widens the column rather than drawing its label smaller.
    implicitWidth: Math.max(importButton.implicitWidth, newButton.implicitWidth) + 24
    color: Qt.rgba(ZelkTheme.primaryContainer.r, ZelkTheme.primaryContainer.g, ZelkTheme.primaryContainer.b, 0.2)

    Component.onDestruction: {
        panelModel.dispose()
        hideMenu()
    }

    Component {
        id: contextMenu
        ZelkContextMenuOverlay {
            id: overlay
            anchors.fill: parent
            z: 1000000
            menuKey: "deck-context-menu"
            menuWidth: 260
            onDismiss: if (panel.openMenu === overlay) panel.hideMenu()
        }
    }

    DeckListPanelModel {
        id: panelModel
        decks: panel.decks
        selectedDeckId: panel.selectedDeckId
        columnWidth: column.width
        onSelectRequested: (deckId) => panel.selectRequested(deckId)
        onReorderRequested: (deckIds) => panel.reorderRequested(deckIds)
        onCloseMenuRequested: panel.hideMenu()
    }

    ZelkButton {
        id: importButton
        objectName: "deck-import"
        x: 12
        y: 12
        width: panel.width - 24
        kind: ZelkButton.Kind.Filled
        iconSource: "qrc:/ZelkOnline/resources/assets/ui/actions/download.svg"
        text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr("Import") : "Import"
        releaseActionId: objectName
        pressedAction: function() { panel.importRequested() }
    }

    Text {
        id: importRefusalText
        objectName: "deck-import-refusal"
        x: 12
        anchors.top: importButton.bottom
        anchors.topMargin: visible ? 6 : 0
        width: panel.width - 24
        height: visible ? implicitHeight : 0
        visible: panel.importRefusal.length > 0
        text: panel.importRefusal
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: ZelkTheme.error
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 12
        font.weight: 700
    }

    ZelkButton {
        id: newButton
        objectName: "deck-list-new"
        x: 12
        anchors.top: importRefusalText.bottom
        anchors.topMargin: 8
        width: panel.width - 24
        kind: ZelkButton.Kind.Filled
        iconSource: "qrc:/ZelkOnline/resources/assets/ui/actions/plus.svg"
        text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr("New deck") : "New deck"
        releaseActionId: objectName
        pressedAction: function() { panel.createRequested() }
    }

    Flickable {
        id: column
        objectName: "deck-list"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: newButton.bottom
        anchors.topMargin: 12
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: panelModel.contentHeight + 12
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollBar.vertical: ScrollBar {
            objectName: "deck-list-scrollbar"
            policy: ScrollBar.AsNeeded
        }

        Item {
            id: content
            x: 12
            width: Math.max(0, column.width - 24)
            height: panelModel.contentHeight

            Repeater {
                model: panelModel.tiles
                delegate: DeckListTile {
                    panelModel: panelModel
                    content: content
                    onMenuRequested: (deckId, point) => panel.showMenu(deckId, point)
                }
            }
        }
    }
}
