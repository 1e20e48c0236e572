import QtQuick
import QtQuick.Controls
import ZelkOnline

// Changes the account name: pre-filled, at most 24 characters with the count;
// "Save" or Enter sends the trimmed name, and a blank one is ignored.
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost
    property ProfileAccountController panel: null
    property string initialName: ""

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    function save() { state.submitUsername(field.text) }

    objectName: "profile-username-dialog"
    title: tr("Change account name")
    onInitialNameChanged: field.text = initialName

    ProfileAccountDialogState {
        id: state
        panel: dialog.panel
        onSucceeded: dialog.dialogHost.close(true)
    }

    content: Column {
        width: 340
        spacing: 4

        TextField {
            id: field
            objectName: "profile-username-field"
            width: parent.width
            placeholderText: dialog.tr("Account name")
            maximumLength: dialog.panel ? dialog.panel.accountNameMaximumLength : 24
            color: ZelkTheme.onSurface
            placeholderTextColor: ZelkTheme.onSurfaceVariant
            focus: true
            Component.onCompleted: forceActiveFocus()
            onAccepted: dialog.save()
        }

        Label {
            objectName: "profile-username-count"
            anchors.right: parent.right
            textFormat: Text.PlainText
            text: field.length + "/" + field.maximumLength
            color: ZelkTheme.onSurfaceVariant
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 12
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
            objectName: "profile-username-submit"
            label: dialog.tr("Save")
            busy: state.busy
            action: dialog.save
        }
    ]
}
