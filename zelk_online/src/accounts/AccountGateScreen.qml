import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Layouts
import ZelkOnline

// The first screen after the beta notice. Which page shows, and everything
// the pages do, is the controller's; this view only lays them out.
Item {
    id: gate

    property QtObject controller: null
    property QtObject preferences: null
    // What the signed-in player sees; the card pictures are prepared first.
    property Component homeContent: Component {
        CardVisualPreparationGate {
            content: Component {
                HomeScreen {
                    client: gate.controller.homeClient
                    preferences: gate.preferences
                    accountGate: gate.controller
                }
            }
        }
    }
    // A room the player is already seated in when the gate routes: the match page in
    // place of the home screen.
    property Component matchContent: Component {
        OnlineGameScenePage {
            objectName: "account-match-host"
            client: gate.controller.homeClient ? gate.controller.homeClient.gameClient : null
            preferences: gate.preferences
        }
    }
    readonly property string page: controller ? controller.page : "loading"

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "account-gate"

    Rectangle {
        anchors.fill: parent
        color: ZelkTheme.background
    }

    ZelkStartupHandoff {
        objectName: "account-startup-handoff"
        anchors.fill: parent
        loading: gate.page === "loading"

        Loader {
            objectName: "account-page-loader"
            anchors.fill: parent
            sourceComponent: {
                switch (gate.page) {
                case "chooser": return chooserPage
                case "reconnect": return reconnectPage
                case "superseded": return supersededPage
                case "verification": return verificationPage
                case "form": return formPage
                case "username": return usernamePage
                case "home": return gate.homeContent
                case "match": return gate.matchContent
                default: return null
                }
            }
        }
    }

    // Over the whole window, so that it covers a page pushed over the gate too (a match).
    Rectangle {
        objectName: "account-authenticated-reconnect"
        parent: gate.Window.window !== null && Overlay.overlay ? Overlay.overlay : gate
        anchors.fill: parent
        visible: gate.controller !== null && gate.controller.overlayVisible
        color: ZelkTheme.background
        Behavior on color { ColorAnimation { duration: 200 } }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
        }
        AccountReconnectPanel {
            anchors.centerIn: parent
            failed: gate.controller !== null && gate.controller.overlayFailed
            busy: gate.controller === null || gate.controller.overlayBusy
            retryKey: "account-authenticated-retry"
            logoutKey: "account-authenticated-logout"
            onRetry: gate.controller.retryAuthenticatedSessionNow()
            onLogout: gate.controller.logout()
        }
    }

    Rectangle {
        objectName: "account-transient-message"
        visible: gate.controller !== null && gate.controller.transientMessage.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 32, transientText.implicitWidth + 32)
        height: transientText.implicitHeight + 20
        radius: 6
        color: ZelkTheme.onSurface
        AppText {
            id: transientText
            objectName: "account-transient-message-text"
            anchors.centerIn: parent
            width: parent.width - 32
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: ZelkTheme.surface
            label: gate.controller ? gate.controller.transientMessage : ""
        }
    }

    Component {
        id: reconnectPage
        Item {
            objectName: "account-session-reconnect"
            AccountReconnectPanel {
                anchors.centerIn: parent
                failed: gate.controller.storedSessionFailed
                busy: gate.controller.resumingStoredSession
                retryKey: "account-session-retry"
                logoutKey: "account-session-logout"
                onRetry: gate.controller.retryStoredSessionNow()
                onLogout: gate.controller.logout()
            }
        }
    }

    Component {
        id: formPage
        AccountSignInForm {
            controller: gate.controller
        }
    }

    Component {
        id: chooserPage
        AccountEnvironmentChooser {
            controller: gate.controller
        }
    }

    Component {
        id: verificationPage
        Item {
            objectName: "account-email-verification"
            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(460, parent.width - 32)
                spacing: 14
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    textFormat: Text.PlainText
                    font.pixelSize: 44
                    color: ZelkTheme.primary
                    text: "\u2709"
                }
                AppText {
                    Layout.alignment: Qt.AlignHCenter
                    label: "Check your email"
                    font.pixelSize: 22
                    font.bold: true
                    color: ZelkTheme.onSurface
                }
                Text {
                    objectName: "account-verification-sent"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    color: ZelkTheme.onSurfaceVariant
                    text: gate.tr("A verification link was sent to {email}.").replace("{email}", gate.controller.verificationEmail)
                }
                ZelkButton {
                    objectName: "account-open-verification-link"
                    visible: gate.controller.verificationHasLink
                    Layout.alignment: Qt.AlignHCenter
                    kind: ZelkButton.Kind.Outlined
                    text: gate.tr("Open verification link")
                    pressedAction: function() { gate.controller.openVerificationLink() }
                }
                // No browser could be started: the link to open by hand.
                ColumnLayout {
                    objectName: "account-unopened-verification-link"
                    visible: gate.controller.unopenedVerificationLink.length > 0
                    Layout.fillWidth: true
                    spacing: 6
                    Text {
                        objectName: "account-unopened-verification-link-notice"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        color: ZelkTheme.error
                        text: gate.tr("No browser could be opened. Copy the link and open it in a browser:")
                    }
                    TextField {
                        objectName: "account-unopened-verification-link-text"
                        Layout.fillWidth: true
                        readOnly: true
                        selectByMouse: true
                        text: gate.controller.unopenedVerificationLink
                    }
                    ZelkButton {
                        objectName: "account-copy-verification-link"
                        Layout.alignment: Qt.AlignHCenter
                        kind: ZelkButton.Kind.Text
                        iconSource: "qrc:/ZelkOnline/resources/assets/ui/actions/copy.svg"
                        text: gate.tr("Copy link")
                        pressedAction: function() { gate.controller.copyUnopenedVerificationLink() }
                    }
                }
                ZelkButton {
                    objectName: "account-resend-verification"
                    Layout.alignment: Qt.AlignHCenter
                    kind: ZelkButton.Kind.Filled
                    text: gate.controller.resendCountdown < 1
                          ? gate.tr("Resend")
                          : gate.tr("Resend in {n}s").replace("{n}", gate.controller.resendCountdown)
                    pressedAction: gate.controller.resendCountdown === 0 && !gate.controller.busy
                                   ? function() { gate.controller.resendVerification() } : null
                }
                ZelkButton {
                    objectName: "account-cancel-verification"
                    Layout.alignment: Qt.AlignHCenter
                    kind: ZelkButton.Kind.Text
                    text: gate.tr("Back to login")
                    pressedAction: function() { gate.controller.cancelVerification() }
                }
            }
        }
    }

    Component {
        id: usernamePage
        Item {
            objectName: "account-username-page"
            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(420, parent.width - 32)
                spacing: 12
                AppText {
                    Layout.alignment: Qt.AlignHCenter
                    label: "Choose username"
                    font.pixelSize: 22
                    font.bold: true
                    color: ZelkTheme.onSurface
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    textFormat: Text.PlainText
                    color: ZelkTheme.onSurfaceVariant
                    text: gate.controller.accountEmail
                }
                TextField {
                    id: usernameField
                    objectName: "account-choose-username"
                    Layout.fillWidth: true
                    placeholderText: gate.tr("Username")
                    text: gate.controller.username
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    onTextEdited: {
                        gate.controller.username = text
                        if (text !== gate.controller.username) text = gate.controller.username
                    }
                    onAccepted: gate.controller.chooseUsername()
                }
                AppText {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    label: "3-24 characters: letters, numbers, or _"
                    color: ZelkTheme.onSurfaceVariant
                    font.pixelSize: 12
                }
                Text {
                    objectName: "account-username-error"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    color: ZelkTheme.error
                    font.pixelSize: 12
                    text: ApplicationLocalizationScope.revision >= 0 ? gate.controller.shownErrorMessage : ""
                }
                ZelkButton {
                    objectName: "account-set-username"
                    Layout.fillWidth: true
                    kind: ZelkButton.Kind.Filled
                    text: gate.tr("Continue")
                    pressedAction: gate.controller.busy ? null : function() { gate.controller.chooseUsername() }
                }
                ZelkButton {
                    objectName: "account-onboarding-logout"
                    Layout.alignment: Qt.AlignHCenter
                    kind: ZelkButton.Kind.Text
                    text: gate.tr("Logout")
                    pressedAction: gate.controller.busy ? null : function() { gate.controller.logout() }
                }
            }
        }
    }

    Component {
        id: supersededPage
        Item {
            objectName: "account-connection-superseded"
            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(520, parent.width - 32)
                spacing: 14
                IconImage {
                    objectName: "account-connection-superseded-icon"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 48
                    Layout.preferredHeight: 48
                    sourceSize: Qt.size(48, 48)
                    color: ZelkTheme.primary
                    source: "qrc:/ZelkOnline/resources/assets/ui/accounts/devices.svg"
                }
                AppText {
                    Layout.alignment: Qt.AlignHCenter
                    label: "Account opened elsewhere"
                    font.pixelSize: 22
                    font.bold: true
                    color: ZelkTheme.onSurface
                }
                AppText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    color: ZelkTheme.onSurfaceVariant
                    label: "This account was connected from another device or window. This connection is paused and will reconnect automatically when it is the only connection left."
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    ZelkButton {
                        objectName: "account-connection-superseded-logout"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        kind: ZelkButton.Kind.Outlined
                        text: gate.tr("Log out")
                        pressedAction: function() { gate.controller.logout() }
                    }
                    ZelkButton {
                        objectName: "account-connection-superseded-quit"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        kind: ZelkButton.Kind.Filled
                        text: gate.tr("Quit")
                        pressedAction: function() { gate.controller.quitApplication() }
                    }
                }
            }
        }
    }

    Component.onCompleted: if (controller) controller.start()
}
