import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZelkOnline

// The moderation section: the searchable, filtered and paged player reports beside the
// selected report's detail with its evidence and sanction; below 850 units the detail is
// shown alone with a back button.
Item {
    id: root

    property QtObject client: null
    property bool active: false
    // Tests hand in a model on their own clock.
    property AdminModerationScreenModel model: AdminModerationScreenModel {
        client: root.client
        active: root.active
    }
    // Told when a report was handled, so the page's counts follow at once.
    signal reportHandled()

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    function chooseCustomEnd() {
        const suggestion = root.model.customEndSuggestion
        const dates = ZelkOverlayDialogs.open(root, datePicker)
        if (!dates) return
        const picker = dates.host.dialogItem
        picker.firstDate = root.model.firstPickableDate
        picker.lastDate = root.model.lastPickableDate
        picker.selectedDate = suggestion
        dates.finished.connect(function(date) {
            if (date === undefined || date === null) return
            const times = ZelkOverlayDialogs.open(root, timePicker)
            if (!times) return
            times.host.dialogItem.hour = suggestion.getHours()
            times.host.dialogItem.minute = suggestion.getMinutes()
            times.finished.connect(function(time) {
                if (time && time.hour !== undefined) root.model.setCustomEnd(date, time.hour, time.minute)
            })
        })
    }

    Binding { target: root.model; property: "width"; value: root.width }
    Connections {
        target: root.model
        function onReportHandled() { root.reportHandled() }
        function onPublicProfileRequested(accountId, username) {
            const result = ZelkOverlayDialogs.open(root, profileDialog)
            if (result) result.host.dialogItem.username = username
            if (result) result.host.dialogItem.accountId = accountId
        }
    }

    Component { id: datePicker; AdminDatePickerDialog {} }
    Component { id: timePicker; AdminTimePickerDialog {} }
    Component { id: profileDialog; AdminPublicProfileDialog {} }

    // --- The list column ---
    ColumnLayout {
        objectName: "admin-moderation-list-column"
        visible: root.model.wide || !root.model.hasSelection
        width: root.model.wide ? 470 : root.width
        height: root.height
        spacing: 8

        TextField {
            objectName: "admin-moderation-search"
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.bottomMargin: 0
            placeholderText: root.tr("Search id, player or content")
            text: root.model.searchText
            onTextEdited: root.model.searchText = text
        }
        ComboBox {
            objectName: "admin-moderation-source-filter"
            Layout.leftMargin: 12
            implicitWidth: 200
            model: root.model.sourceOptions
            currentIndex: root.model.sourceFilter + 1
            onActivated: function(index) { root.model.sourceFilter = index - 1 }
        }
        Rectangle {
            visible: root.model.errorText.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            implicitHeight: errorRow.implicitHeight + 16
            radius: 8
            color: ZelkTheme.errorContainer
            RowLayout {
                id: errorRow
                x: 12
                y: 8
                width: parent.width - 24
                // A server's refusal is shown as written; only the client's own texts,
                // whole catalogue entries, are translated.
                Text {
                    objectName: "admin-moderation-error-text"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: ApplicationLocalizationScope.revision >= 0
                          ? ApplicationLocalizationScope.trExactly(root.model.errorText) : root.model.errorText
                    color: ZelkTheme.onErrorContainer
                }
                ZelkButton {
                    objectName: "admin-moderation-retry"
                    releaseActionId: objectName
                    kind: ZelkButton.Kind.Text
                    text: root.tr("Retry")
                    pressedAction: function() { root.model.reload() }
                }
            }
        }
        ProgressBar {
            visible: root.model.loading
            indeterminate: true
            Layout.fillWidth: true
            Layout.preferredHeight: 2
        }
        ListView {
            id: rows
            visible: !root.model.emptyShown
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.DragOverBounds
            onDragEnded: if (contentY < -64) root.model.reload()
            model: root.model.rows
            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                objectName: "admin-moderation-row-" + modelData.reportId
                width: rows.width
                height: 60
                color: modelData.selected ? ZelkTheme.secondaryContainer : "transparent"
                Rectangle {
                    visible: row.index > 0
                    width: parent.width
                    height: 1
                    color: ZelkTheme.outlineVariant
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 12
                    Text { text: "\u2691"; font.pixelSize: 18; color: ZelkTheme.error }
                    Column {
                        Layout.fillWidth: true
                        Text {
                            width: parent.width
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: row.modelData.title
                            color: ZelkTheme.onSurface
                            font.pixelSize: 14
                        }
                        Text {
                            width: parent.width
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: row.modelData.subtitle
                            color: ZelkTheme.onSurfaceVariant
                            font.pixelSize: 12
                        }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.model.select(row.modelData.reportId)
                }
            }
        }
        Item {
            visible: root.model.emptyShown
            Layout.fillWidth: true
            Layout.fillHeight: true
            AppText {
                objectName: "admin-moderation-empty"
                anchors.centerIn: parent
                label: "No player reports"
                color: ZelkTheme.onSurfaceVariant
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            ZelkButton {
                objectName: "admin-moderation-previous-page"
                releaseActionId: objectName
                kind: ZelkButton.Kind.Text
                enabled: root.model.canGoBack
                text: "\u2039"
                pressedAction: function() { root.model.previousPage() }
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: root.model.pageLabel
                color: ZelkTheme.onSurfaceVariant
            }
            ZelkButton {
                objectName: "admin-moderation-next-page"
                releaseActionId: objectName
                kind: ZelkButton.Kind.Text
                enabled: root.model.canGoForward
                text: "\u203A"
                pressedAction: function() { root.model.nextPage() }
            }
        }
    }

    Rectangle {
        visible: root.model.wide
        x: 470
        width: 1
        height: root.height
        color: ZelkTheme.outlineVariant
    }

    // --- The detail ---
    Item {
        id: detailPane
        visible: root.model.wide || root.model.hasSelection
        x: root.model.wide ? 471 : 0
        width: root.width - x
        height: root.height

        AppText {
            objectName: "admin-moderation-select-hint"
            anchors.centerIn: parent
            visible: !root.model.hasSelection
            label: "Select a player report"
            color: ZelkTheme.onSurfaceVariant
        }

        Flickable {
            visible: root.model.hasSelection
            anchors.fill: parent
            contentHeight: detail.implicitHeight + 40
            clip: true
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: detail
                objectName: "moderation-detail-" + root.model.selectedId
                x: 20
                y: 20
                width: detailPane.width - 40
                spacing: 12

                RowLayout {
                    spacing: 10
                    ZelkButton {
                        objectName: "admin-moderation-back"
                        releaseActionId: objectName
                        visible: !root.model.wide
                        kind: ZelkButton.Kind.Text
                        text: "\u2190"
                        pressedAction: function() { root.model.clearSelection() }
                    }
                    TextEdit {
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        text: root.model.selectedId
                        font.pixelSize: 22
                        font.weight: 800
                        color: ZelkTheme.onSurface
                    }
                    Text { text: "\u2691"; font.pixelSize: 20; color: ZelkTheme.error }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    ZelkButton {
                        objectName: "admin-moderation-reported-chip"
                        releaseActionId: objectName
                        kind: ZelkButton.Kind.Outlined
                        enabled: root.model.reportedProfileAvailable
                        text: "\u{1F50E} " + root.model.reportedChip
                        pressedAction: function() { root.model.openReportedProfile() }
                    }
                    ZelkButton {
                        objectName: "admin-moderation-reporter-chip"
                        releaseActionId: objectName
                        kind: ZelkButton.Kind.Outlined
                        enabled: root.model.reporterProfileAvailable
                        text: "\u{1F464} " + root.model.reporterChip
                        pressedAction: function() { root.model.openReporterProfile() }
                    }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: root.model.metadata
                        Column {
                            required property var modelData
                            width: 210
                            Text { text: parent.modelData.label; font.pixelSize: 11; color: ZelkTheme.onSurfaceVariant }
                            TextEdit {
                                width: 210
                                readOnly: true
                                selectByMouse: true
                                textFormat: TextEdit.PlainText
                                text: parent.modelData.value
                                font.pixelSize: 14
                                color: ZelkTheme.onSurface
                            }
                        }
                    }
                }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ZelkTheme.outlineVariant }
                Text {
                    objectName: "admin-moderation-evidence-title"
                    text: root.model.evidenceTitle
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: ZelkTheme.onSurface
                }
                Repeater {
                    model: root.model.evidence
                    Rectangle {
                        required property var modelData
                        required property int index
                        objectName: "admin-moderation-evidence-" + index
                        Layout.fillWidth: true
                        implicitHeight: evidenceColumn.implicitHeight + 20
                        radius: 10
                        color: ZelkTheme.surfaceContainerLow
                        Column {
                            id: evidenceColumn
                            x: 12
                            y: 10
                            width: parent.width - 24
                            RowLayout {
                                width: parent.width
                                Text {
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    text: modelData.sender
                                    font.weight: Font.DemiBold
                                    color: ZelkTheme.onSurface
                                }
                                Text { text: modelData.time; color: ZelkTheme.onSurfaceVariant; font.pixelSize: 12 }
                            }
                            TextEdit {
                                width: parent.width
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                textFormat: TextEdit.PlainText
                                text: modelData.body
                                color: ZelkTheme.onSurface
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "admin-moderation-no-evidence"
                    visible: root.model.evidence.length === 0
                    Layout.fillWidth: true
                    implicitHeight: 48
                    radius: 10
                    color: ZelkTheme.surfaceContainerLow
                    AppText {
                        anchors.centerIn: parent
                        label: "No chat messages were recorded for this match."
                        color: ZelkTheme.onSurfaceVariant
                    }
                }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ZelkTheme.outlineVariant }
                Column {
                    Layout.fillWidth: true
                    spacing: 2
                    AppText { label: "Internal administrator note"; font.pixelSize: 12; color: ZelkTheme.onSurfaceVariant }
                    TextArea {
                        id: note
                        objectName: "admin-moderation-note"
                        width: parent.width
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        text: root.model.note
                        height: Math.max(3, Math.min(7, lineCount)) * 22 + topPadding + bottomPadding
                        onTextChanged: {
                            if (length > 4000) remove(4000, length)
                            else if (text !== root.model.note) root.model.note = text
                        }
                    }
                    Text {
                        anchors.right: parent.right
                        text: note.length + " / 4000"
                        font.pixelSize: 12
                        color: ZelkTheme.onSurfaceVariant
                    }
                }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ZelkTheme.outlineVariant }
                AppText {
                    label: "Apply a sanction"
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: ZelkTheme.onSurface
                }
                Column {
                    spacing: 2
                    AppText { label: "Sanction"; font.pixelSize: 12; color: ZelkTheme.onSurfaceVariant }
                    ComboBox {
                        id: sanction
                        objectName: "admin-moderation-sanction"
                        // As wide as its longest entry, so that none is cut.
                        implicitWidth: Math.max(240, Math.ceil(sanctionWidths.implicitWidth) + leftPadding + rightPadding + 16)
                        Column {
                            id: sanctionWidths
                            visible: false
                            Repeater {
                                model: sanction.model
                                Text { required property string modelData; text: modelData; font: sanction.font }
                            }
                        }
                        model: root.model.sanctionOptions
                        currentIndex: root.model.sanctionType
                        onActivated: function(index) { root.model.sanctionType = index }
                    }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: root.model.durationOptions
                        ZelkButton {
                            required property string modelData
                            required property int index
                            objectName: "admin-moderation-duration-" + index
                            releaseActionId: objectName
                            kind: root.model.selectedDuration === index ? ZelkButton.Kind.Filled : ZelkButton.Kind.Outlined
                            text: modelData
                            pressedAction: function() { root.model.chooseDuration(index) }
                        }
                    }
                    ZelkButton {
                        objectName: "admin-moderation-custom-end"
                        releaseActionId: objectName
                        kind: root.model.selectedDuration < 0 ? ZelkButton.Kind.Filled : ZelkButton.Kind.Outlined
                        text: "\u{1F4C5} " + root.model.customEndLabel
                        pressedAction: function() { root.chooseCustomEnd() }
                    }
                }
                Text {
                    objectName: "admin-moderation-error"
                    visible: text.length > 0
                    textFormat: Text.PlainText
                    text: root.model.detailError
                    color: ZelkTheme.error
                    font.weight: 700
                }
                RowLayout {
                    Layout.fillWidth: true
                    Item { Layout.fillWidth: true }
                    ZelkButton {
                        objectName: "admin-moderation-reject"
                        releaseActionId: objectName
                        kind: ZelkButton.Kind.Outlined
                        enabled: !root.model.busy
                        text: "\u{1F5D1} " + root.tr("Reject")
                        pressedAction: function() { root.model.reject() }
                    }
                    ZelkButton {
                        objectName: "admin-moderation-apply"
                        releaseActionId: objectName
                        kind: ZelkButton.Kind.Filled
                        enabled: !root.model.busy
                        text: "\u2696 " + root.tr("Apply sanction")
                        pressedAction: function() { root.model.sanction() }
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "admin-moderation-notice"
        property string text: root.model.notice
        visible: text.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: noticeText.implicitWidth + 32
        height: 44
        radius: 8
        color: ZelkTheme.onSurface
        AppText {
            id: noticeText
            anchors.centerIn: parent
            label: root.model.notice
            color: ZelkTheme.surface
        }
    }
}
