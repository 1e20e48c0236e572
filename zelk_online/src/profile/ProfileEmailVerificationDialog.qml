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
        // No browser could be started: the link to open by hand.
        Column {
            objectName: "profile-unopened-verification-link"
            visible: verification.unopenedLink.length > 0
            width: parent.width
            spacing: 6
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: dialog.tr("No browser could be opened. Copy the link and open it in a browser:")
                color: ZelkTheme.error
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 14
            }
            TextField {
                objectName: "profile-unopened-verification-link-text"
                width: parent.width
                readOnly: true
                selectByMouse: true
                text: verification.unopenedLink
            }
            ZelkButton {
                objectName: "profile-copy-verification-link"
                releaseActionId: objectName
                anchors.horizontalCenter: parent.horizontalCenter
                kind: ZelkButton.Kind.Text
                iconSource: "qrc:/ZelkOnline/resources/assets/ui/actions/copy.svg"
                text: dialog.tr("Copy link")
                pressedAction: function() { verification.copyUnopenedLink() }
            }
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
