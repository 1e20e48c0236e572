import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZelkOnline

// Login and registration of a player who is not signed in. A failure shows
// under the form, where the player looks after pressing Login or Register.
Flickable {
    id: form

    property QtObject controller: null

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "account-sign-in-form"
    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 48)
    clip: true

    ColumnLayout {
        id: column
        width: Math.min(420, form.width - 32)
        x: (form.width - width) / 2
        y: Math.max(24, (form.height - implicitHeight) / 2)
        spacing: 12

        Rectangle {
            objectName: "account-environment-badge"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: badgeText.implicitWidth + 24
            implicitHeight: badgeText.implicitHeight + 8
            radius: height / 2
            color: form.controller.environment === "development" ? ZelkTheme.tertiaryContainer : ZelkTheme.primaryContainer
            AppText {
                id: badgeText
                anchors.centerIn: parent
                label: form.controller.environmentBadge
                font.pixelSize: 11
                font.bold: true
                color: form.controller.environment === "development" ? ZelkTheme.onTertiaryContainer : ZelkTheme.onPrimaryContainer
            }
        }
        AppText {
            objectName: "account-form-title"
            Layout.alignment: Qt.AlignHCenter
            label: form.controller.registering ? "Create account" : "Login"
            font.pixelSize: 24
            font.bold: true
            color: ZelkTheme.onSurface
        }
        Rectangle {
            objectName: "account-update-required"
            visible: form.controller.updateRequired
            Layout.fillWidth: true
            implicitHeight: updateText.implicitHeight + 20
            radius: 6
            color: Qt.rgba(ZelkTheme.error.r, ZelkTheme.error.g, ZelkTheme.error.b, 0.16)
            AppText {
                id: updateText
                anchors.centerIn: parent
                width: parent.width - 20
                wrapMode: Text.WordWrap
                color: ZelkTheme.error
                label: "Update required. This app version is not compatible with the current server."
            }
        }
        TextField {
            id: emailField
            objectName: "account-email"
            Layout.fillWidth: true
            placeholderText: form.tr("Email")
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            text: form.controller.email
            onTextEdited: form.controller.email = text
            onAccepted: passwordField.forceActiveFocus()
        }
        HoldToRevealPasswordField {
            id: passwordField
            fieldKey: "account-password"
            Layout.fillWidth: true
            label: form.tr("Password")
            text: form.controller.password
            onTextEdited: form.controller.password = text
            onSubmitted: form.controller.submit()
        }
        HoldToRevealPasswordField {
            fieldKey: "account-confirm-password"
            visible: form.controller.registering
            Layout.fillWidth: true
            label: form.tr("Confirm password")
            text: form.controller.confirmPassword
            onTextEdited: form.controller.confirmPassword = text
            onSubmitted: form.controller.submit()
        }
        ZelkButton {
            objectName: "account-submit"
            Layout.fillWidth: true
            kind: ZelkButton.Kind.Filled
            text: form.tr(form.controller.registering ? "Register" : "Login")
            pressedAction: form.controller.busy ? null : function() { form.controller.submit() }
        }
        Text {
            objectName: "account-form-error"
            Layout.fillWidth: true
            visible: text.length > 0
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            color: ZelkTheme.error
            text: ApplicationLocalizationScope.revision >= 0 ? form.controller.shownErrorMessage : ""
        }
        ZelkButton {
            objectName: "account-forgot-password"
            visible: !form.controller.registering
            Layout.alignment: Qt.AlignHCenter
            kind: ZelkButton.Kind.Text
            text: form.tr("Forgot password?")
            pressedAction: form.controller.busy ? null : function() { form.controller.forgotPassword() }
        }
        ZelkButton {
            objectName: "account-google"
            Layout.fillWidth: true
            kind: ZelkButton.Kind.Outlined
            text: form.tr(form.controller.googleSignInOffered ? "Continue with Google" : "Google sign-in not configured")
            pressedAction: form.controller.busy || !form.controller.googleSignInOffered
                           ? null : function() { form.controller.signInWithGoogle() }
        }
        ZelkButton {
            objectName: "account-mode-toggle"
            Layout.alignment: Qt.AlignHCenter
            kind: ZelkButton.Kind.Text
            text: form.tr(form.controller.registering ? "Already have an account? Login" : "Create an account")
            pressedAction: form.controller.busy ? null : function() { form.controller.toggleMode() }
        }
    }
}
