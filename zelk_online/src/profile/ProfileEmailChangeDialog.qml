import QtQuick
import QtQuick.Controls
import ZelkOnline

// Starts an e-mail change: the new address and, for an account with a
// password, the current password. It closes with the started verification.
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost
    property ProfileAccountController panel: null
    property string initialEmail: ""
    readonly property bool asksPassword: panel !== null && panel.hasPassword

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    function save() { state.submitEmailChange(field.text, dialog.asksPassword ? password.text : "") }

    objectName: "profile-email-dialog"
    title: tr("Change email")
    onInitialEmailChanged: field.text = initialEmail

    ProfileAccountDialogState {
        id: state
        panel: dialog.panel
        onSucceeded: (start) => dialog.dialogHost.close(start)
    }

    content: Column {
        width: 380
        spacing: 10

        TextField {
            id: field
            objectName: "profile-email-field"
            width: parent.width
            placeholderText: dialog.tr("New email")
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            color: ZelkTheme.onSurface
            placeholderTextColor: ZelkTheme.onSurfaceVariant
            focus: true
            Component.onCompleted: forceActiveFocus()
            onAccepted: dialog.asksPassword ? password.forceActiveFocus() : dialog.save()
        }
        HoldToRevealPasswordField {
            id: password
            fieldKey: "profile-email-current-password"
            visible: dialog.asksPassword
            width: parent.width
            label: dialog.tr("Current password")
            onSubmitted: dialog.save()
        }
        // Why the last request was refused, where the player acted.
        ZelkRefusalLine {
            objectName: "profile-account-dialog-refusal"
            width: parent.width
            refusal: state.refusal
        }
    }
    actions: [
        ProfileAccountSubmitButton {
            objectName: "profile-email-submit"
            label: dialog.tr("Continue")
            busy: state.busy
            action: dialog.save
        }
    ]
}
