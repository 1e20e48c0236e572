import QtQuick
import QtQuick.Controls
import ZelkOnline

// Shows its child unchanged and, on the very first start on this machine, the
// one-time beta notice over it.
Item {
    id: root

    required property QtObject notice
    default property alias child: childSlot.data

    Item {
        id: childSlot
        anchors.fill: parent
    }

    Connections {
        target: root.Window.window
        function onFrameSwapped() { root.notice.showIfNeeded() }
    }

    Connections {
        target: root.notice
        function onShowRequested() { ZelkOverlayDialogs.open(root, betaDialog, false) }
    }

    Component.onDestruction: notice.detach()

    Component {
        id: betaDialog

        ZelkOverlayPanel {
            required property var dialogHost

            objectName: "first-launch-beta-notice"
            title: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(root.notice.title) : ""
            content: Column {
                width: 440
                spacing: 12

                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "\u{1F9EA}"
                    font.pixelSize: 40
                }

                Label {
                    width: parent.width
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(root.notice.text) : ""
                    color: ZelkTheme.onSurfaceVariant
                    font.pixelSize: 15
                }
            }
            actions: [
                ZelkButton {
                    objectName: "first-launch-beta-notice-confirm"
                    kind: ZelkButton.Kind.Filled
                    text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(root.notice.confirmLabel) : ""
                    pressedAction: function() { dialogHost.close() }
                }
            ]
        }
    }
}
