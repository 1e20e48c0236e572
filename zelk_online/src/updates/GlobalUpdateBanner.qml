import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Controls.Material
import ZelkOnline

// The raised notice of an update over every screen: what is known of the
// update, its state, its progress and, when the update cannot go on by
// itself, the full download and a retry.
Pane {
    id: root

    required property UpdateCoordinator coordinator
    readonly property color surfaceColor: coordinator.failed ? ZelkTheme.errorContainer : ZelkTheme.secondaryContainer
    readonly property color contentColor: coordinator.failed ? ZelkTheme.onErrorContainer : ZelkTheme.onSecondaryContainer

    objectName: "zelk-global-update-banner"
    padding: 14
    Material.elevation: 8

    background: Rectangle {
        radius: 8
        color: root.surfaceColor
        Behavior on color { ColorAnimation { duration: 200 } }
    }

    contentItem: Row {
        spacing: 14

        IconImage {
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/ZelkOnline/resources/assets/ui/updates/update.svg"
            sourceSize: Qt.size(28, 28)
            color: root.contentColor
        }

        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: root.availableWidth - 42 - (actions.visible ? actions.width + 14 : 0)
            spacing: 2

            Label {
                objectName: "zelk-global-update-title"
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                color: root.contentColor
                font.pixelSize: 16
                font.weight: Font.Bold
                // The version comes from the server: it is appended, never looked up.
                text: ApplicationLocalizationScope.revision < 0 ? ""
                    : root.coordinator.visibleVersion.length > 0
                        ? ApplicationLocalizationScope.tr("Update available: ") + root.coordinator.visibleVersion
                        : ApplicationLocalizationScope.tr("Update verification required")
            }

            Label {
                objectName: "zelk-global-update-status"
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                color: root.contentColor
                font.pixelSize: 13
                font.weight: Font.Medium
                text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(root.coordinator.statusMessage) : ""
            }

            Item {
                width: parent.width
                height: 6
                visible: root.coordinator.progress >= 0
            }

            ProgressBar {
                objectName: "zelk-global-update-progress"
                width: parent.width
                visible: root.coordinator.progress >= 0
                from: 0
                to: 1
                value: Math.max(0, root.coordinator.progress)
                Material.accent: root.contentColor
            }
        }

        Row {
            id: actions
            anchors.verticalCenter: parent.verticalCenter
            visible: root.coordinator.offersFullDownload
            spacing: 8

            ZelkButton {
                objectName: "zelk-global-update-download"
                kind: ZelkButton.Kind.Text
                color: root.contentColor
                text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr("Full download") : ""
                pressedAction: function() { root.coordinator.openFullDownload() }
            }

            ZelkButton {
                objectName: "zelk-global-update-retry"
                kind: ZelkButton.Kind.Filled
                text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr("Retry") : ""
                pressedAction: function() { root.coordinator.retry() }
            }
        }
    }
}
