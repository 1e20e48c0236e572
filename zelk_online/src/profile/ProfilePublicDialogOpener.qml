import QtQuick
import ZelkOnline

// Opens the public profile dialog of a player over this item's window.
Item {
    id: opener

    // The ranked reads, or an object that leads to them; none uses the program's client.
    property QtObject client: null
    // Completes when the dialog has closed.
    signal closed()

    function open(accountId, username, countryCode) {
        const result = ZelkOverlayDialogs.open(opener, dialogComponent, true, Qt.rgba(0, 0, 0, 0.54))
        if (!result) return null
        const dialog = result.host.dialogItem
        dialog.client = opener.client
        dialog.accountId = accountId
        dialog.username = username
        dialog.countryCode = countryCode && countryCode.length > 0 ? countryCode : "un"
        result.finished.connect(function() { opener.closed() })
        return result
    }

    Component {
        id: dialogComponent
        ProfilePublicDialog {}
    }
}
