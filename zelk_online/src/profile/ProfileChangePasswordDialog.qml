import QtQuick
import QtQuick.Controls
import ZelkOnline

// Changes the password of an account that has one: the current password, the
// new one and its confirmation, all required.
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost
    property ProfileAccountController panel: null

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    function save() { state.submitChangePassword(current.text, password.text, confirmation.text) }

    objectName: "profile-change-password-dialog"
    title: tr("Change password")

    ProfileAccountDialogState {
        id: state
        panel: dialog.panel
        onSucceeded: dialog.dialogHost.close(true)
    }

    content: Column {
        width: 360
        spacing: 10

        HoldToRevealPasswordField {
            id: current
            fieldKey: "profile-current-password-field"
            width: parent.width
            label: dialog.tr("Current password")
            focus: true
            Component.onCompleted: forceActiveFocus()
            onSubmitted: password.forceActiveFocus()
        }
        HoldToRevealPasswordField {
            id: password
            fieldKey: "profile-new-password-field"
            width: parent.width
            label: dialog.tr("New password")
            onSubmitted: confirmation.forceActiveFocus()
        }
        HoldToRevealPasswordField {
            id: confirmation
            fieldKey: "profile-confirm-new-password-field"
            width: parent.width
            label: dialog.tr("Confirm new password")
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
            objectName: "profile-change-password-submit"
            label: dialog.tr("Change password")
            busy: state.busy
            action: dialog.save
        }
    ]
}
