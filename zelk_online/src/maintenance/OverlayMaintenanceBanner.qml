import QtQuick
import ZelkOnline

// The maintenance strip along the top of every page. It takes no pointer input, and
// through a warning phase the pages stand below its band, in both halves of its blink:
// it covers none of their controls, and they do not move as it comes and goes.
Item {
    id: root

    property QtObject client: null
    // Tests hand in a model on their own clock.
    property MaintenanceBannerModel model: MaintenanceBannerModel {
        client: root.client
    }
    readonly property real band: model.warning ? height : 0

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.top: parent ? parent.top : undefined
    height: visibility.height + 16
    enabled: false

    Item {
        id: visibility
        objectName: "maintenance-banner-visibility"
        width: Math.min(root.width - 16, root.model.maxWidth)
        height: panel.height
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.model.shown ? 8 : -height - 8
        opacity: root.model.shown ? 1 : 0

        Behavior on y { NumberAnimation { duration: root.model.slideMs; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: root.model.fadeMs } }

        Rectangle {
            id: panel
            objectName: "global-maintenance-banner"
            width: parent.width
            height: row.implicitHeight + 20
            radius: 12
            color: root.model.blocking ? ZelkTheme.errorContainer : ZelkTheme.tertiaryContainer
            border.color: Qt.rgba(0, 0, 0, 0.18)

            Accessible.role: Accessible.AlertMessage
            Accessible.name: root.model.text

            Row {
                id: row
                x: 14
                y: 10
                width: parent.width - 28
                spacing: 10

                Text {
                    id: icon
                    objectName: root.model.blocking ? "maintenance-banner-warning-icon" : "maintenance-banner-clock-icon"
                    text: root.model.blocking ? "\u26A0" : "\u23F1"
                    font.pixelSize: 20
                    color: root.model.blocking ? ZelkTheme.onErrorContainer : ZelkTheme.onTertiaryContainer
                }

                Text {
                    objectName: "global-maintenance-banner-text"
                    width: row.width - icon.width - row.spacing
                    text: root.model.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 14
                    color: root.model.blocking ? ZelkTheme.onErrorContainer : ZelkTheme.onTertiaryContainer
                }
            }
        }
    }
}
