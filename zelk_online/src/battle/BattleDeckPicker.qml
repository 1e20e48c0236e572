import QtQuick
import ZelkOnline

// Shows the lobby's deck requests in the shared deck picker dialog and hands
// the answer back: a chosen deck's id, or a dismissal. A request the lobby
// withdraws or replaces closes its dialog without an answer.
Item {
    id: bridge

    required property QtObject lobby

    // The dialog now open, and the number of the request it answers, so the
    // late result of a withdrawn dialog is not taken for the current one.
    property var openResult: null
    property int request: 0
    // What the open dialog shows, kept while it fades out after an answer.
    property string shownPrefix: ""
    property string shownTitle: ""
    property var shownItems: []

    function pickerItems() {
        return bridge.lobby.pickerItems.map(function(item) {
            return { deckId: item.deckId, leaderId: item.leaderId, leaderSet: item.leaderSet,
                     leaderName: item.leaderName, numberLabel: item.label }
        })
    }

    function closeOpenDialog() {
        const shown = bridge.openResult
        bridge.openResult = null
        if (shown !== null && shown.host !== null) shown.host.close(undefined)
    }

    function follow() {
        bridge.closeOpenDialog()
        if (!bridge.lobby.pickerOpen) return
        const number = ++bridge.request
        bridge.shownPrefix = bridge.lobby.pickerKeyPrefix
        bridge.shownTitle = bridge.lobby.pickerTitle
        bridge.shownItems = bridge.pickerItems()
        const shown = ZelkOverlayDialogs.open(bridge, dialog)
        if (shown === null) {
            bridge.lobby.dismissPicker()
            return
        }
        bridge.openResult = shown
        shown.finished.connect(function(value) {
            if (number !== bridge.request || bridge.openResult !== shown) return
            bridge.openResult = null
            if (typeof value === "string" && value.length > 0) bridge.lobby.choosePickerDeck(value)
            else bridge.lobby.dismissPicker()
        })
    }

    Component {
        id: dialog
        DeckImagePickerDialog {
            keyPrefix: bridge.shownPrefix
            title: bridge.shownTitle
            items: bridge.shownItems
        }
    }

    Connections {
        target: bridge.lobby
        function onPickerChanged() { bridge.follow() }
    }

    Component.onCompleted: if (bridge.lobby.pickerOpen) bridge.follow()
    Component.onDestruction: bridge.closeOpenDialog()
}
