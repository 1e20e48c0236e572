import QtQuick
import QtQuick.Controls
import ZelkOnline

// The account tab's content: the signed-in account's name, e-mail, password
// state, country and language, each with the button of its dialog, and the
// logout button. It follows the online client's account as it changes.
Item {
    id: panel

    property var onlineClient
    // The account gate, when the application has one: it sets a first password
    // keeping the stored session, and signs out on this device.
    property var accountGate: null
    readonly property ProfileAccountController controller: account

    // The pending results of open dialogs: held here, or the collector may take
    // one, and its answer with it, while the dialog is still shown.
    property var heldResults: []

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    function held(result) {
        if (!result) return null
        heldResults = heldResults.concat([result])
        result.finished.connect(panel, function() { panel.heldResults = panel.heldResults.filter(r => r !== result) })
        return result
    }

    function showChangeUsernameDialog() {
        const result = held(ZelkOverlayDialogs.open(panel, usernameDialog))
        if (result) result.host.dialogItem.initialName = account.accountName
    }
    function showPasswordDialog() {
        held(ZelkOverlayDialogs.open(panel, account.hasPassword ? changePasswordDialog : setPasswordDialog))
    }
    function showChangeLanguageDialog() {
        const result = held(ZelkOverlayDialogs.open(panel, languageDialog))
        if (!result) return
        result.host.dialogItem.currentCode = account.languageCode
        result.finished.connect(panel, function(code) { if (typeof code === "string") account.chooseLanguage(code) })
    }
    function showChangeCountryDialog() {
        const result = held(CountryFlags.showCountryPickerDialog(panel, account.countryCode))
        if (!result) return
        result.finished.connect(panel, function(code) { if (typeof code === "string") account.chooseCountry(code) })
    }
    function showChangeEmailDialog() {
        const result = held(ZelkOverlayDialogs.open(panel, emailDialog))
        if (!result) return
        result.host.dialogItem.initialEmail = account.email
        result.finished.connect(panel, function(start) {
            if (start !== undefined && start !== null && start !== false) panel.waitForEmailChange(start)
        })
    }
    function waitForEmailChange(start) {
        const result = held(ZelkOverlayDialogs.open(panel, verificationDialog))
        if (result) result.host.dialogItem.start = start
    }

    objectName: "profile-account-panel"
    implicitHeight: column.implicitHeight

    ProfileAccountController {
        id: account
        client: panel.onlineClient ? panel.onlineClient : null
        accountGate: panel.accountGate ? panel.accountGate : null
    }
    Component.onDestruction: account.dispose()

    Column {
        id: column
        width: parent.width

        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: panel.tr("Account")
            color: ZelkTheme.onSurface
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 28
            font.weight: 900
        }

        Item { width: 1; height: 24 }

        ProfileAccountActionLine {
            width: parent.width
            label: panel.tr("Account name")
            value: account.accountName
            buttonLabel: panel.tr("Change")
            elementKey: "profile-change-username"
            action: panel.showChangeUsernameDialog
        }
        ProfileAccountActionLine {
            width: parent.width
            label: panel.tr("Email")
            value: account.email
            buttonLabel: panel.tr("Change")
            elementKey: "profile-change-email"
            action: panel.showChangeEmailDialog
        }
        ProfileAccountActionLine {
            width: parent.width
            label: panel.tr("Password")
            value: account.hasPassword ? panel.tr("Configured") : panel.tr("Not set")
            buttonLabel: account.hasPassword ? panel.tr("Change") : panel.tr("Set")
            elementKey: account.hasPassword ? "profile-change-password" : "profile-set-password"
            action: panel.showPasswordDialog
        }
        ProfileAccountActionLine {
            width: parent.width
            label: panel.tr("Country")
            buttonLabel: panel.tr("Change")
            elementKey: "profile-change-country"
            action: panel.showChangeCountryDialog
            valueControl: Row {
                spacing: 10
                ZelkCountryFlag {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 38
                    height: 28
                    countryCode: account.countryCode
                }
                Label {
                    objectName: "profile-change-country-value"
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: account.countryCode.toUpperCase()
                    color: ZelkTheme.onSurface
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 18
                    font.weight: 800
                }
            }
        }
        ProfileAccountActionLine {
            width: parent.width
            label: panel.tr("Language")
            // Language names are written in their own language.
            value: account.languageName
            buttonLabel: panel.tr("Change")
            elementKey: "profile-change-language"
            action: panel.showChangeLanguageDialog
        }

        Item { width: 1; height: account.refusal.length > 0 ? 16 : 28 }

        Label {
            objectName: "profile-account-refusal"
            visible: account.refusal.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: ApplicationLocalizationScope.revision >= 0 ? account.refusal : ""
            color: ZelkTheme.error
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 15
            font.weight: 700
        }
        Item { width: 1; height: account.refusal.length > 0 ? 12 : 0 }

        ZelkButton {
            id: logout
            objectName: "profile-logout"
            releaseActionId: objectName
            anchors.horizontalCenter: parent.horizontalCenter
            width: 180
            height: 50
            kind: ZelkButton.Kind.Filled
            style: ZelkButtonStyle {
                backgroundColor: ZelkTheme.error
                foregroundColor: ZelkTheme.onError
            }
            pressedAction: function() { account.logout() }

            Label {
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: panel.tr("Logout")
                color: ZelkTheme.onError
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 18
                font.weight: 900
            }
        }
    }

    Component {
        id: usernameDialog
        ProfileChangeUsernameDialog { panel: account }
    }
    Component {
        id: setPasswordDialog
        ProfileSetPasswordDialog { panel: account }
    }
    Component {
        id: changePasswordDialog
        ProfileChangePasswordDialog { panel: account }
    }
    Component {
        id: languageDialog
        ProfileChangeLanguageDialog {}
    }
    Component {
        id: emailDialog
        ProfileEmailChangeDialog { panel: account }
    }
    Component {
        id: verificationDialog
        ProfileEmailVerificationDialog { panel: account }
    }
}
