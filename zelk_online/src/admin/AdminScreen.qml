import QtQuick
import QtQuick.Layouts
import ZelkOnline

// The administration page: a section selector with the counts of new reports over the five
// section screens, which stay alive while another section is shown.
Rectangle {
    id: root

    property QtObject client: null
    property QtObject preferences: null
    property bool active: false
    // Tests hand in a model on their own clock.
    property AdminScreenModel model: AdminScreenModel {
        client: root.client
        active: root.active
    }

    color: ZelkTheme.background

    AppText {
        objectName: "admin-access-required"
        anchors.centerIn: parent
        visible: !root.model.accessGranted
        label: "Administrator access required"
        color: ZelkTheme.onSurfaceVariant
        font.pixelSize: 18
    }

    Loader {
        anchors.fill: parent
        active: root.model.accessGranted
        sourceComponent: ColumnLayout {
            spacing: 12

            Flickable {
                Layout.fillWidth: true
                Layout.preferredHeight: 64
                contentWidth: selector.width + 32
                flickableDirection: Flickable.HorizontalFlick
                clip: true

                Row {
                    id: selector
                    objectName: "admin-section-selector"
                    x: 16
                    y: 12
                    spacing: 0

                    Repeater {
                        model: root.model.sectionLabels

                        ZelkButton {
                            required property int index
                            required property string modelData
                            objectName: "admin-section-" + index
                            releaseActionId: objectName
                            height: 40
                            kind: root.model.section === index ? ZelkButton.Kind.Filled : ZelkButton.Kind.Outlined
                            iconSource: "qrc:/ZelkOnline/resources/assets/ui/admin/"
                                        + ["monitor-heart", "construction", "people", "bug", "gavel"][index] + ".svg"
                            text: modelData
                            pressedAction: function() { root.model.section = index }
                        }
                    }
                }
            }

            StackLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: root.model.section

                AdminMonitorScreen {
                    objectName: "admin-section-monitor"
                    client: root.client
                    active: root.model.active && root.model.section === 0
                }
                AdminMaintenanceScreen {
                    objectName: "admin-section-maintenance"
                    client: root.client
                    active: root.model.active && root.model.section === 1
                }
                AdminUsersScreen {
                    objectName: "admin-section-users"
                    client: root.client
                    active: root.model.active && root.model.section === 2
                }
                AdminBugReportsScreen {
                    objectName: "admin-section-bug-reports"
                    client: root.client
                    uiPreferences: root.preferences
                    active: root.model.active && root.model.section === 3
                }
                AdminModerationScreen {
                    objectName: "admin-section-moderation"
                    client: root.client
                    active: root.model.active && root.model.section === 4
                    onReportHandled: root.model.refreshOverviews()
                }
            }
        }
    }
}
