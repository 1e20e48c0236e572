import QtQuick
import QtQuick.Controls
import ZelkOnline

// Waits for the verification link of an e-mail change to be followed and
// closes itself when the server confirms the change; the e-mail can be sent
// again once the server allows it.
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost
    property ProfileAccountController panel: null
    property var start: null

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "profile-email-verification-dialog"
    title: tr("Check your email")

    ProfileEmailVerificationState {
        id: verification
        panel: dialog.panel
        start: dialog.start
        onCompleted: dialog.dialogHost.close(true)
    }
    Component.onDestruction: verification.dispose()
    Connections {
        target: dialog.dialogHost
        function onClosingChanged() { if (dialog.dialogHost.closing) verification.dispose() }
    }

    content: Column {
        width: 380
        spacing: 14

        Label {
            objectName: "profile-email-verification-text"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: dialog.tr("A verification link was sent to {email}.").replace("{email}", verification.email)
            color: ZelkTheme.onSurface
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 16
        }
        ZelkButton {
            objectName: "profile-open-email-verification"
            releaseActionId: objectName
            visible: verification.hasDevelopmentLink
            anchors.horizontalCenter: parent.horizontalCenter
            kind: ZelkButton.Kind.Outlined
            text: dialog.tr("Open verification link")
            pressedAction: function() { verification.openDevelopmentLink() }
        }
    }
    actions: [
        ZelkButton {
            objectName: "profile-resend-email-verification"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Text
            text: verification.resendCountdown < 1 ? dialog.tr("Resend")
                                                    : dialog.tr("Resend in {seconds}s").replace("{seconds}", verification.resendCountdown)
            pressedAction: verification.resendCountdown < 1 ? function() { verification.resend() } : null
        }
    ]
}
