import QtQuick
import QtQuick.Controls
import ZelkOnline

// Gives a friend a nickname of this machine; "Save" or Enter closes it with
// the text (blank removes the nickname), "Cancel" without one.
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost
    property string username: ""
    property string nickname: ""

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    function save() { dialog.dialogHost.close(field.text) }

    objectName: "friends-rename-dialog"
    title: tr("Rename friend")
    onNicknameChanged: field.text = nickname

    content: Column {
        width: 340
        spacing: 4

        TextField {
            id: field
            objectName: "friends-rename-field"
            width: parent.width
            placeholderText: dialog.tr("Nickname")
            maximumLength: FriendsPageValues.nicknameMaximumLength
            color: ZelkTheme.onSurface
            placeholderTextColor: ZelkTheme.onSurfaceVariant
            focus: true
            Component.onCompleted: forceActiveFocus()
            Keys.onReturnPressed: dialog.save()
            Keys.onEnterPressed: dialog.save()
        }

        Item {
            width: parent.width
            height: helper.implicitHeight

            Label {
                id: helper
                objectName: "friends-rename-username"
                width: parent.width - counter.implicitWidth - 8
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: dialog.tr("Real username: ") + dialog.username
                color: ZelkTheme.onSurfaceVariant
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 12
            }
            Label {
                id: counter
                anchors.right: parent.right
                textFormat: Text.PlainText
                text: field.length + "/" + FriendsPageValues.nicknameMaximumLength
                color: ZelkTheme.onSurfaceVariant
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 12
            }
        }
    }
    actions: [
        ZelkButton {
            objectName: "friends-rename-cancel"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Text
            text: dialog.tr("Cancel")
            pressedAction: function() { dialog.dialogHost.close(undefined) }
        },
        ZelkButton {
            objectName: "friends-rename-save"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Filled
            text: dialog.tr("Save")
            pressedAction: function() { dialog.save() }
        }
    ]
}
