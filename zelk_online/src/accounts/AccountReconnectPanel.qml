import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZelkOnline

// Shared by the stored-session page and the signed-in overlay.
ColumnLayout {
    id: panel

    property bool failed: false
    property bool busy: false
    property string retryKey: ""
    property string logoutKey: ""
    signal retry()
    signal logout()

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    width: Math.min(520, parent ? parent.width - 32 : 520)
    spacing: 14

    Text {
        objectName: panel.failed ? "account-reconnect-icon-offline" : "account-reconnect-icon-sync"
        Layout.alignment: Qt.AlignHCenter
        textFormat: Text.PlainText
        font.pixelSize: 44
        color: ZelkTheme.primary
        text: panel.failed ? "\u2601" : "\u21bb"
        font.strikeout: panel.failed
    }
    AppText {
        Layout.alignment: Qt.AlignHCenter
        label: "Reconnecting"
        font.pixelSize: 22
        font.bold: true
        color: ZelkTheme.onSurface
    }
    AppText {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        label: "The server is temporarily unavailable. Your account session is still saved on this device."
        color: ZelkTheme.onSurfaceVariant
    }
    AppText {
        objectName: "account-reconnect-automatic"
        visible: panel.failed
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        label: "A new attempt will start automatically."
        color: ZelkTheme.onSurfaceVariant
    }
    ZelkButton {
        objectName: panel.retryKey
        Layout.alignment: Qt.AlignHCenter
        kind: ZelkButton.Kind.Filled
        text: panel.busy ? "" : panel.tr("Retry now")
        pressedAction: panel.busy ? null : function() { panel.retry() }
        BusyIndicator {
            objectName: panel.retryKey + "-progress"
            anchors.centerIn: parent
            width: 22
            height: 22
            running: panel.busy
            visible: panel.busy
        }
    }
    ZelkButton {
        objectName: panel.logoutKey
        Layout.alignment: Qt.AlignHCenter
        kind: ZelkButton.Kind.Outlined
        text: panel.tr("Log out")
        pressedAction: function() { panel.logout() }
    }
}
