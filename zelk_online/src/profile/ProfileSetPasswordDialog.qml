import QtQuick
import QtQuick.Controls
import ZelkOnline

// Sets a first password for an account without one; the two entries are
// compared by the server.
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost
    property ProfileAccountController panel: null

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    function save() { state.submitSetPassword(password.text, confirmation.text) }

    objectName: "profile-set-password-dialog"
    title: tr("Set password")

    ProfileAccountDialogState {
        id: state
        panel: dialog.panel
        onSucceeded: dialog.dialogHost.close(true)
    }

    content: Column {
        width: 360
        spacing: 10

        HoldToRevealPasswordField {
            id: password
            fieldKey: "profile-password-field"
            width: parent.width
            label: dialog.tr("Password")
            focus: true
            Component.onCompleted: forceActiveFocus()
            onSubmitted: confirmation.forceActiveFocus()
        }
        HoldToRevealPasswordField {
            id: confirmation
            fieldKey: "profile-confirm-password-field"
            width: parent.width
            label: dialog.tr("Confirm password")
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
            objectName: "profile-set-password-submit"
            label: dialog.tr("Set password")
            busy: state.busy
            action: dialog.save
        }
    ]
}
