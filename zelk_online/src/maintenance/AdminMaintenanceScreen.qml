import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZelkOnline

// The maintenance section: the schedule card of one window and, below it, the DEV → PROD
// deployment card. Pulling the page down reloads both.
Item {
    id: root

    property QtObject client: null
    property bool active: false
    // Tests hand in a model on their own clock.
    property AdminMaintenanceScreenModel model: AdminMaintenanceScreenModel {
        client: root.client
        active: root.active
    }

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    function openDatePicker() {
        const result = ZelkOverlayDialogs.open(root, datePicker)
        if (!result) return
        const picker = result.host.dialogItem
        picker.firstDate = root.model.firstPickableDate
        picker.lastDate = root.model.lastPickableDate
        picker.selectedDate = root.model.chosenStart
        result.finished.connect(function(date) {
            if (date !== undefined && date !== null) root.model.pickDate(date)
        })
    }

    function openTimePicker() {
        const result = ZelkOverlayDialogs.open(root, timePicker)
        if (!result) return
        result.host.dialogItem.hour = root.model.chosenStart.getHours()
        result.host.dialogItem.minute = root.model.chosenStart.getMinutes()
        result.finished.connect(function(time) {
            if (time && time.hour !== undefined) root.model.pickTime(time.hour, time.minute)
        })
    }

    function confirm(keyPrefix, title, text, confirmText, onYes) {
        const result = ZelkOverlayDialogs.open(root, confirmDialog)
        if (!result) return
        const dialog = result.host.dialogItem
        dialog.keyPrefix = keyPrefix
        dialog.title = title
        dialog.text = text
        dialog.confirmText = confirmText
        result.finished.connect(function(answer) { if (answer === true) onYes() })
    }

    Connections {
        target: root.model
        function onCancelConfirmationRequested() {
            root.confirm("maintenance-cancel", root.tr("Cancel maintenance?"),
                         root.tr("The schedule will be cancelled and restrictions will be lifted."),
                         root.tr("Cancel maintenance"), function() { root.model.confirmCancel() })
        }
        function onDeployConfirmationRequested() {
            const lines = [root.tr("This operation will promote the validated DEV artifacts:"), "",
                           root.tr("• server on every production node;"), root.tr("• Windows;"), root.tr("• macOS;"),
                           root.tr("• iOS;"), root.tr("• Android."), "",
                           root.tr("Deployment will automatically wait for maintenance to begin. No version will be rebuilt.")]
            root.confirm("maintenance-deploy", root.tr("Confirm DEV → PROD deployment"), lines.join("\n"),
                         "\u{1F680} " + root.tr("Deploy"),
                         function() { root.model.confirmDeploy() })
        }
    }

    Component { id: datePicker; AdminDatePickerDialog {} }
    Component { id: timePicker; AdminTimePickerDialog {} }
    Component { id: confirmDialog; AdminConfirmDialog {} }

    Flickable {
        id: scroll
        objectName: "maintenance-scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        onDragEnded: if (contentY < -64) root.model.reload()
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: scroll.width - 32
            spacing: 16

            // --- The schedule card ---
            Rectangle {
                objectName: "maintenance-schedule-card"
                Layout.fillWidth: true
                implicitHeight: schedule.implicitHeight + 40
                radius: 16
                color: ZelkTheme.surfaceContainerLow

                ColumnLayout {
                    id: schedule
                    x: 20
                    y: 20
                    width: parent.width - 40
                    spacing: 14

                    RowLayout {
                        spacing: 10
                        AppText { label: "\u{1F4C5}"; font.pixelSize: 22; color: ZelkTheme.primary }
                        AppText {
                            label: "Schedule maintenance"
                            font.family: ZelkTheme.fontFamily
                            font.pixelSize: 22
                            color: ZelkTheme.onSurface
                        }
                        Rectangle {
                            implicitWidth: prodLabel.implicitWidth + 16
                            implicitHeight: 22
                            radius: 11
                            color: ZelkTheme.secondaryContainer
                            AppText {
                                id: prodLabel
                                anchors.centerIn: parent
                                label: "PROD"
                                font.pixelSize: 11
                                font.weight: Font.Bold
                                color: ZelkTheme.onSecondaryContainer
                            }
                        }
                    }
                    AppText {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        label: "Maintenance prepares the promotion of validated DEV versions to PROD."
                        color: ZelkTheme.onSurfaceVariant
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 14
                    }

                    Rectangle {
                        objectName: "maintenance-saved-summary"
                        visible: root.model.scheduled
                        Layout.fillWidth: true
                        implicitHeight: summary.implicitHeight + 28
                        radius: 12
                        color: ZelkTheme.primaryContainer
                        RowLayout {
                            x: 14
                            y: 14
                            width: parent.width - 28
                            spacing: 12
                            AppText { label: "\u2714"; font.pixelSize: 20; color: ZelkTheme.onPrimaryContainer }
                            ColumnLayout {
                                id: summary
                                Layout.fillWidth: true
                                spacing: 4
                                Text {
                                    objectName: "maintenance-summary-title"
                                    text: root.model.summaryTitle
                                    textFormat: Text.PlainText
                                    font.weight: 800
                                    font.family: ZelkTheme.fontFamily
                                    font.pixelSize: 15
                                    color: ZelkTheme.onPrimaryContainer
                                }
                                Text {
                                    objectName: "maintenance-summary-countdown"
                                    text: root.model.summaryCountdown
                                    textFormat: Text.PlainText
                                    font.family: ZelkTheme.fontFamily
                                    font.pixelSize: 14
                                    color: ZelkTheme.onPrimaryContainer
                                }
                                Text {
                                    text: root.model.summaryNotification
                                    textFormat: Text.PlainText
                                    font.family: ZelkTheme.fontFamily
                                    font.pixelSize: 14
                                    color: ZelkTheme.onPrimaryContainer
                                }
                            }
                        }
                    }

                    Flow {
                        Layout.fillWidth: true
                        spacing: 12
                        ZelkButton {
                            objectName: "maintenance-date-button"
                            releaseActionId: objectName
                            height: 56
                            kind: ZelkButton.Kind.Outlined
                            enabled: !root.model.locked
                            text: "\u{1F4C6} " + root.model.dateLabel
                            pressedAction: function() { root.openDatePicker() }
                        }
                        ZelkButton {
                            objectName: "maintenance-time-button"
                            releaseActionId: objectName
                            height: 56
                            kind: ZelkButton.Kind.Outlined
                            enabled: !root.model.locked
                            text: "\u{1F552} " + root.model.timeLabel
                            pressedAction: function() { root.openTimePicker() }
                        }
                        Column {
                            width: 260
                            spacing: 2
                            AppText {
                                label: "Notify players beforehand"
                                font.pixelSize: 12
                                color: ZelkTheme.onSurfaceVariant
                            }
                            TextField {
                                id: leadField
                                objectName: "maintenance-notification-minutes"
                                width: 260
                                enabled: !root.model.locked
                                text: root.model.leadText
                                inputMethodHints: Qt.ImhDigitsOnly
                                validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                                rightPadding: suffix.implicitWidth + 16
                                onTextEdited: root.model.editLead(text)
                                AppText {
                                    id: suffix
                                    anchors.right: parent.right
                                    anchors.rightMargin: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    label: "minutes"
                                    color: ZelkTheme.onSurfaceVariant
                                }
                            }
                            AppText {
                                label: "Minimum 37 minutes"
                                font.pixelSize: 12
                                color: ZelkTheme.onSurfaceVariant
                            }
                        }
                    }

                    Column {
                        Layout.fillWidth: true
                        spacing: 2
                        AppText {
                            label: "Message to players"
                            font.pixelSize: 12
                            color: ZelkTheme.onSurfaceVariant
                        }
                        TextArea {
                            id: messageField
                            objectName: "maintenance-player-message"
                            width: parent.width
                            enabled: !root.model.locked
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            placeholderText: root.tr("Briefly explain the maintenance.")
                            text: root.model.messageText
                            height: Math.max(3, Math.min(5, lineCount)) * 22 + topPadding + bottomPadding
                            // The editor stops at the limit: longer text is cut back at once.
                            onTextChanged: {
                                if (length > 1000) remove(1000, length)
                                else if (text !== root.model.messageText) root.model.editMessage(text)
                            }
                        }
                        AppText {
                            anchors.right: parent.right
                            label: messageField.length + " / 1000"
                            font.pixelSize: 12
                            color: ZelkTheme.onSurfaceVariant
                        }
                    }

                    Text {
                        objectName: "maintenance-error"
                        visible: root.model.errorText.length > 0
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: root.model.errorText
                        color: ZelkTheme.error
                        font.weight: 700
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 14
                    }

                    Flow {
                        Layout.fillWidth: true
                        spacing: 12
                        ZelkButton {
                            objectName: "maintenance-plan-button"
                            releaseActionId: objectName
                            height: 44
                            kind: ZelkButton.Kind.Filled
                            enabled: root.model.saveEnabled
                            style: root.model.saveShowsSaved ? savedStyle : null
                            text: (root.model.saveShowsSaved ? "\u2714 " : "\u{1F4BE} ") + root.model.saveLabel
                            pressedAction: function() { root.model.save() }
                        }
                        ZelkButton {
                            objectName: "maintenance-cancel-button"
                            releaseActionId: objectName
                            visible: root.model.scheduled
                            height: 44
                            kind: ZelkButton.Kind.Outlined
                            enabled: root.model.cancelEnabled
                            iconSource: "qrc:/ZelkOnline/resources/assets/ui/admin/cancel.svg"
                            text: root.tr("Cancel")
                            pressedAction: function() { root.model.cancelMaintenance() }
                        }
                        BusyIndicator {
                            objectName: "maintenance-busy"
                            visible: root.model.loading || root.model.busy
                            running: visible && TickerMode.tickersOn
                            width: 32
                            height: 32
                        }
                    }
                }
            }

            // --- The deployment card ---
            Rectangle {
                objectName: "maintenance-deployment-card"
                Layout.fillWidth: true
                implicitHeight: deployment.implicitHeight + 40
                radius: 16
                color: ZelkTheme.surfaceContainerLow

                ColumnLayout {
                    id: deployment
                    x: 20
                    y: 20
                    width: parent.width - 40
                    spacing: 14

                    RowLayout {
                        spacing: 10
                        AppText { label: "\u{1F680}"; font.pixelSize: 22; color: ZelkTheme.primary }
                        AppText {
                            label: "DEV → PROD deployment"
                            font.family: ZelkTheme.fontFamily
                            font.pixelSize: 22
                            color: ZelkTheme.onSurface
                        }
                    }
                    AppText {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        label: "The server and Windows, macOS, iOS, and Android clients are deployed together."
                        color: ZelkTheme.onSurfaceVariant
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 14
                    }
                    Row {
                        spacing: 10
                        ZelkButton {
                            objectName: "maintenance-deploy-button"
                            releaseActionId: objectName
                            height: 44
                            kind: ZelkButton.Kind.Filled
                            enabled: root.model.deployEnabled
                            text: (root.model.deploySpinning ? "" : "\u{1F680} ") + root.model.deployLabel
                            pressedAction: function() { root.model.deploy() }
                        }
                        BusyIndicator {
                            visible: root.model.deploySpinning
                            running: visible && TickerMode.tickersOn
                            width: 32
                            height: 32
                        }
                    }
                    Rectangle {
                        objectName: "maintenance-live-console"
                        Layout.fillWidth: true
                        implicitHeight: Math.max(220, Math.min(420, consoleText.implicitHeight + 24))
                        radius: 10
                        color: "#111418"
                        Flickable {
                            id: consoleScroll
                            anchors.fill: parent
                            anchors.margins: 12
                            contentHeight: consoleText.implicitHeight
                            clip: true
                            // The newest lines are at the end: keep them in view.
                            onContentHeightChanged: contentY = Math.max(0, contentHeight - height)
                            TextEdit {
                                id: consoleText
                                width: consoleScroll.width
                                readOnly: true
                                selectByMouse: true
                                textFormat: TextEdit.PlainText
                                wrapMode: TextEdit.Wrap
                                text: root.model.consoleText
                                color: "#d7e3ea"
                                font.family: "monospace"
                                font.pixelSize: 13
                            }
                        }
                    }
                }
            }
        }
    }

    ZelkButtonStyle {
        id: savedStyle
        backgroundColor: "#388E3C"
        foregroundColor: "white"
        iconColor: "white"
    }
}
