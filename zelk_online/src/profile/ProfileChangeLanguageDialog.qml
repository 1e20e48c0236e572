import QtQuick
import QtQuick.Controls
import ZelkOnline

// Lists the interface languages, the current one marked; a tap closes the
// dialog with that language's code.
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost
    property string currentCode: "en"

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "profile-language-dialog"
    title: tr("Choose language")
    maximumWidth: 380 + contentInsets[0] + contentInsets[2]

    content: Column {
        width: 300

        Repeater {
            model: [{ code: "en", name: "English" }, { code: "fr", name: "Français" }]

            delegate: ReleaseActionInkWell {
                id: entry
                required property var modelData
                readonly property bool selected: entry.modelData.code === dialog.currentCode
                objectName: "profile-language-" + entry.modelData.code
                releaseActionId: objectName
                width: 300
                implicitWidth: 300
                implicitHeight: 52
                height: 52
                borderRadius: 8
                activeHitTarget: true
                showFeedback: true
                tapAction: function() { dialog.dialogHost.close(entry.modelData.code) }

                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 16

                    Rectangle {
                        objectName: "profile-language-radio-" + entry.modelData.code
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        radius: 10
                        color: "transparent"
                        border.width: 2
                        border.color: entry.selected ? ZelkTheme.primary : ZelkTheme.onSurfaceVariant
                        Rectangle {
                            anchors.centerIn: parent
                            visible: entry.selected
                            width: 10
                            height: 10
                            radius: 5
                            color: ZelkTheme.primary
                        }
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        // Each language is named in its own language.
                        text: entry.modelData.name
                        color: ZelkTheme.onSurface
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 16
                    }
                }
            }
        }
    }
}
