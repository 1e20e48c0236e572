import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZelkOnline

// The Users section: the counts, the search and the table of the found accounts with a
// profile drop-down in each row.
Item {
    id: root

    property QtObject client: null
    property bool active: false
    // Tests hand in a model on their own clock.
    property AdminUsersScreenModel model: AdminUsersScreenModel {
        client: root.client
        active: root.active
    }

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    readonly property var columnWidths: [160, 260, 80, 80, 150, 150, 170]

    Flickable {
        id: scroll
        objectName: "admin-users-scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height + 1, page.implicitHeight + 32)
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        onDragEnded: if (contentY < -64) root.model.load()

        ColumnLayout {
            id: page
            x: 16
            y: 16
            width: scroll.width - 32
            spacing: 14

            Flow {
                Layout.fillWidth: true
                spacing: 12
                Repeater {
                    model: root.model.counts
                    Rectangle {
                        required property var modelData
                        required property int index
                        objectName: "admin-users-count-" + index
                        property string value: modelData.value
                        width: 140
                        height: 76
                        radius: 12
                        color: ZelkTheme.surfaceContainerLow
                        Column {
                            anchors.centerIn: parent
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: parent.parent.modelData.value
                                font.pixelSize: 26
                                color: ZelkTheme.onSurface
                            }
                            AppText {
                                anchors.horizontalCenter: parent.horizontalCenter
                                label: parent.parent.modelData.label
                                font.pixelSize: 12
                                color: ZelkTheme.onSurfaceVariant
                            }
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Column {
                    Layout.fillWidth: true
                    spacing: 2
                    AppText { label: "Search users"; font.pixelSize: 12; color: ZelkTheme.onSurfaceVariant }
                    TextField {
                        objectName: "admin-users-search"
                        width: parent.width
                        leftPadding: 32
                        placeholderText: root.tr("Email or username")
                        text: root.model.searchText
                        onTextEdited: root.model.searchText = text
                        Text {
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: "\u{1F50D}"
                            color: ZelkTheme.onSurfaceVariant
                        }
                    }
                }
                ZelkButton {
                    objectName: "admin-users-refresh"
                    releaseActionId: objectName
                    kind: ZelkButton.Kind.Text
                    tooltip: root.tr("Refresh")
                    enabled: !root.model.loading
                    text: "\u21BB"
                    pressedAction: function() { root.model.load() }
                }
            }
            ProgressBar {
                visible: root.model.loading
                indeterminate: true
                Layout.fillWidth: true
                Layout.preferredHeight: 2
            }
            Text {
                objectName: "admin-users-error"
                visible: root.model.errorText.length > 0
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: ApplicationLocalizationScope.revision >= 0
                      ? ApplicationLocalizationScope.trExactly(root.model.errorText) : root.model.errorText
                color: ZelkTheme.error
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: root.model.emptyShown ? 120 : table.height + 2
                radius: 12
                color: ZelkTheme.surfaceContainerLow
                clip: true

                AppText {
                    objectName: "admin-users-empty"
                    visible: root.model.emptyShown
                    anchors.centerIn: parent
                    label: "No users found"
                    color: ZelkTheme.onSurfaceVariant
                }

                Flickable {
                    visible: !root.model.emptyShown
                    width: parent.width
                    height: table.height
                    contentWidth: table.width
                    flickableDirection: Flickable.HorizontalFlick
                    clip: true
                    Column {
                        id: table
                        width: Math.max(parent.width, 1050)
                        Rectangle {
                            width: table.width
                            height: 40
                            color: ZelkTheme.surfaceContainerHighest
                            Row {
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                Repeater {
                                    model: ["Username", "Email", "Verified", "Country", "Created", "Last seen", "Profile"]
                                    // A heading longer than its column ("Vu pour la dernière fois")
                                    // takes a second line rather than running into the next one.
                                    AppText {
                                        required property string modelData
                                        required property int index
                                        objectName: "admin-users-heading-" + index
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: root.columnWidths[index]
                                        rightPadding: 12
                                        label: modelData
                                        wrapMode: Text.WordWrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                        lineHeight: 0.9
                                        font.weight: Font.DemiBold
                                        color: ZelkTheme.onSurface
                                    }
                                }
                            }
                        }
                        Repeater {
                            model: root.model.rows
                            Rectangle {
                                id: row
                                required property var modelData
                                objectName: "admin-user-" + modelData.accountId
                                width: table.width
                                height: 52
                                color: "transparent"
                                Row {
                                    x: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    Text { width: root.columnWidths[0]; elide: Text.ElideRight; textFormat: Text.PlainText; text: row.modelData.username; color: ZelkTheme.onSurface }
                                    TextEdit { width: root.columnWidths[1]; readOnly: true; selectByMouse: true; textFormat: TextEdit.PlainText; text: row.modelData.email; color: ZelkTheme.onSurface }
                                    Text { width: root.columnWidths[2]; text: row.modelData.verified ? "\u2714" : "\u26A0"; font.pixelSize: 18; color: row.modelData.verified ? "#2E7D32" : "#F57C00" }
                                    Text { width: root.columnWidths[3]; text: row.modelData.country; color: ZelkTheme.onSurface }
                                    Text { width: root.columnWidths[4]; text: row.modelData.created; color: ZelkTheme.onSurface }
                                    Text { width: root.columnWidths[5]; text: row.modelData.lastSeen; color: ZelkTheme.onSurface }
                                    Row {
                                        spacing: 6
                                        ComboBox {
                                            objectName: "admin-user-profile-" + row.modelData.accountId
                                            width: 130
                                            enabled: !row.modelData.changing
                                            model: root.model.profileNames
                                            currentIndex: row.modelData.profile
                                            onActivated: function(index) { root.model.changeProfile(row.modelData.accountId, index) }
                                        }
                                        BusyIndicator {
                                            visible: row.modelData.changing
                                            running: visible && TickerMode.tickersOn
                                            width: 18
                                            height: 18
                                            anchors.verticalCenter: parent.verticalCenter
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "admin-users-notice"
        visible: root.model.notice.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 48, noticeText.implicitWidth + 32)
        height: 44
        radius: 8
        color: ZelkTheme.onSurface
        Text {
            id: noticeText
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: root.model.notice
            color: ZelkTheme.surface
        }
    }
}
