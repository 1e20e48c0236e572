import QtQuick
import QtQuick.Controls
import ZelkOnline

// The full-window start-up page: product title, version label and a progress
// ring, with an optional footer under it.
Rectangle {
    id: root

    // A fraction from 0 to 1, or a negative value for a ring without end.
    property real progress: -1
    property alias footer: footerSlot.data
    readonly property real titleSize: StartupLoadingLayout.titleSize(width, height)
    readonly property real versionSize: StartupLoadingLayout.versionSize(width, height)

    objectName: "startup-loading-material"
    color: ZelkTheme.background

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, content.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            objectName: "startup-loading-content"
            anchors.centerIn: parent
            spacing: 16

            Label {
                objectName: "startup-loading-title"
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr("ZELK\nOnline") : ""
                color: ZelkTheme.onSurface
                font.family: ZelkTheme.fontFamily
                font.pixelSize: root.titleSize
                font.weight: Font.Black
                lineHeight: 0.95
            }

            Label {
                objectName: "startup-loading-version"
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.PlainText
                text: StartupLoadingLayout.versionLabel
                color: ZelkTheme.onSurfaceVariant
                font.family: ZelkTheme.fontFamily
                font.pixelSize: root.versionSize
                font.weight: Font.Bold
            }

            Item {
                objectName: "startup-loading-progress"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 48
                height: 48

                // A quarter ring turning in steps: a spinner redrawn every frame took the
                // cores the preparation behind it needs.
                ProgressRing {
                    objectName: "startup-loading-turn"
                    anchors.fill: parent
                    visible: root.progress < 0
                    value: 0.25
                    rotation: turn.angle
                    color: ZelkTheme.primary
                }

                StartupLoadingTurn {
                    id: turn
                    running: root.visible && root.progress < 0
                }

                ProgressRing {
                    anchors.fill: parent
                    visible: root.progress >= 0
                    value: Math.max(0, Math.min(1, root.progress))
                    color: ZelkTheme.primary
                }
            }

            Item {
                id: footerSlot
                anchors.horizontalCenter: parent.horizontalCenter
                width: childrenRect.width
                height: childrenRect.height
            }
        }
    }
}
