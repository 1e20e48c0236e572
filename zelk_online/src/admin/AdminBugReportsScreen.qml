import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Layouts
import ZelkOnline

// The bug-report section: the searchable, filtered and paged list beside the selected
// report's detail; below 850 units the detail is shown alone with a back button.
Item {
    id: root

    property QtObject client: null
    // For the match screen of a report's replay.
    property QtObject uiPreferences: null
    property bool active: false
    // Tests hand in a model on their own clock.
    property AdminBugReportsScreenModel model: AdminBugReportsScreenModel {
        client: root.client
        active: root.active
    }

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    function statusColor(status) {
        return status === "closed" ? "#2E7D32" : status === "inProgress" ? "#F57C00" : ZelkTheme.error
    }

    Binding { target: root.model; property: "width"; value: root.width }

    component StatusDot: Rectangle {
        property string status
        property string label
        width: 11
        height: 11
        radius: 5.5
        color: root.statusColor(status)
        ToolTip.text: label
        ToolTip.visible: dotHover.hovered
        HoverHandler { id: dotHover }
    }

    component Filter: ComboBox {
        id: filter
        property int filterValue: -1
        signal chosen(int value)
        // As wide as its longest entry, so that none is cut.
        implicitWidth: Math.max(140, Math.ceil(entryWidths.implicitWidth) + leftPadding + rightPadding + 16)
        Column {
            id: entryWidths
            visible: false
            Repeater {
                model: filter.model
                Text { required property string modelData; text: modelData; font: filter.font }
            }
        }
        currentIndex: filterValue + 1
        onActivated: function(index) { chosen(index - 1) }
    }

    // --- The list column ---
    ColumnLayout {
        id: listColumn
        objectName: "admin-bug-list-column"
        visible: root.model.wide || !root.model.hasSelection
        x: 0
        width: root.model.wide ? 450 : root.width
        height: root.height
        spacing: 8

        TextField {
            objectName: "admin-bug-search"
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.bottomMargin: 0
            placeholderText: root.tr("Search id, message, player or card")
            text: root.model.searchText
            onTextEdited: root.model.searchText = text
        }
        Flow {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            spacing: 8
            Filter {
                objectName: "admin-bug-status-filter"
                model: root.model.statusOptions
                filterValue: root.model.statusFilter
                onChosen: function(value) { root.model.statusFilter = value }
            }
            Filter {
                objectName: "admin-bug-category-filter"
                model: root.model.categoryOptions
                filterValue: root.model.categoryFilter
                onChosen: function(value) { root.model.categoryFilter = value }
            }
            Filter {
                objectName: "admin-bug-scope-filter"
                model: root.model.scopeOptions
                filterValue: root.model.scopeFilter
                onChosen: function(value) { root.model.scopeFilter = value }
            }
        }
        Rectangle {
            objectName: "admin-bug-error"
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
                    objectName: "admin-bug-error-text"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: ApplicationLocalizationScope.revision >= 0
                          ? ApplicationLocalizationScope.trExactly(root.model.errorText) : root.model.errorText
                    color: ZelkTheme.onErrorContainer
                }
                ZelkButton {
                    objectName: "admin-bug-retry"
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
            objectName: "admin-bug-list"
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
                objectName: "admin-bug-row-" + modelData.reportId
                width: rows.width
                height: 64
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
                    StatusDot { status: row.modelData.status; label: row.modelData.statusLabel }
                    Column {
                        Layout.fillWidth: true
                        // What players and staff typed is shown as written, never looked up.
                        Text {
                            width: parent.width
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: row.modelData.message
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
                    IconImage {
                        objectName: "admin-bug-row-replay-" + row.modelData.reportId
                        visible: row.modelData.hasReplay
                        source: "qrc:/ZelkOnline/resources/assets/ui/actions/replay.svg"
                        sourceSize.width: 18
                        sourceSize.height: 18
                        color: ZelkTheme.primary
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
                objectName: "admin-bugs-empty"
                anchors.centerIn: parent
                label: "No bug reports"
                color: ZelkTheme.onSurfaceVariant
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            ZelkButton {
                objectName: "admin-bug-previous-page"
                releaseActionId: objectName
                kind: ZelkButton.Kind.Text
                tooltip: root.tr("Previous page")
                enabled: root.model.canGoBack
                text: "\u2039"
                pressedAction: function() { root.model.previousPage() }
            }
            AppText {
                objectName: "admin-bug-page-label"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                label: root.model.pageLabel
                color: ZelkTheme.onSurfaceVariant
            }
            ZelkButton {
                objectName: "admin-bug-next-page"
                releaseActionId: objectName
                kind: ZelkButton.Kind.Text
                tooltip: root.tr("Next page")
                enabled: root.model.canGoForward
                text: "\u203A"
                pressedAction: function() { root.model.nextPage() }
            }
        }
    }

    Rectangle {
        visible: root.model.wide
        x: 450
        width: 1
        height: root.height
        color: ZelkTheme.outlineVariant
    }

    // --- The detail ---
    Item {
        id: detailPane
        visible: root.model.wide || root.model.hasSelection
        x: root.model.wide ? 451 : 0
        width: root.width - x
        height: root.height

        AppText {
            objectName: "admin-bug-select-hint"
            anchors.centerIn: parent
            visible: !root.model.hasSelection
            label: "Select a bug report"
            color: ZelkTheme.onSurfaceVariant
        }

        Flickable {
            objectName: "admin-bug-detail"
            visible: root.model.hasSelection
            anchors.fill: parent
            contentHeight: detail.implicitHeight + 40
            clip: true
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: detail
                objectName: "bug-detail-" + root.model.selectedId
                x: 20
                y: 20
                width: detailPane.width - 40
                spacing: 14

                RowLayout {
                    spacing: 10
                    ZelkButton {
                        objectName: "admin-bug-back"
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
                    StatusDot {
                        objectName: "admin-bug-detail-status"
                        status: root.model.selectedStatus
                        label: root.model.selectedStatusLabel
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: messageText.implicitHeight + 24
                    radius: 12
                    color: ZelkTheme.surfaceContainerLow
                    TextEdit {
                        id: messageText
                        x: 12
                        y: 12
                        width: parent.width - 24
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        text: root.model.selectedMessage
                        color: ZelkTheme.onSurface
                        font.pixelSize: 15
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
                            Text {
                                text: parent.modelData.label
                                font.pixelSize: 11
                                color: ZelkTheme.onSurfaceVariant
                            }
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
                AppText {
                    objectName: "admin-bug-replay-unavailable"
                    visible: !root.model.selectedHasReplay
                    label: "Replay unavailable"
                    color: ZelkTheme.onSurfaceVariant
                }
                // The report's replay opens on the match screen.
                ZelkButton {
                    objectName: "admin-open-replay"
                    releaseActionId: objectName
                    visible: root.model.selectedHasReplay
                    busy: bugReplayOpener.openingReplayId !== ""
                    enabled: !busy
                    kind: ZelkButton.Kind.Filled
                    iconSource: "qrc:/ZelkOnline/resources/assets/ui/actions/replay.svg"
                    text: root.tr("Open replay")
                    pressedAction: function() { bugReplayOpener.openBugReportReplay(root.model.selectedId, root) }
                    ReplayScreenOpener { id: bugReplayOpener; client: root.client; uiPreferences: root.uiPreferences }
                }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: ZelkTheme.outlineVariant }
                Column {
                    spacing: 2
                    AppText { label: "Status"; font.pixelSize: 12; color: ZelkTheme.onSurfaceVariant }
                    ComboBox {
                        objectName: "admin-bug-status"
                        implicitWidth: 200
                        model: root.model.statusOptions.slice(1)
                        currentIndex: root.model.editedStatus
                        onActivated: function(index) { root.model.editedStatus = index }
                    }
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 2
                    AppText { label: "Internal administrator note"; font.pixelSize: 12; color: ZelkTheme.onSurfaceVariant }
                    TextArea {
                        id: note
                        objectName: "admin-bug-note"
                        width: parent.width
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        text: root.model.note
                        height: Math.max(3, Math.min(8, lineCount)) * 22 + topPadding + bottomPadding
                        onTextChanged: {
                            if (length > 4000) remove(4000, length)
                            else if (text !== root.model.note) root.model.note = text
                        }
                    }
                    AppText {
                        anchors.right: parent.right
                        label: note.length + " / 4000"
                        font.pixelSize: 12
                        color: ZelkTheme.onSurfaceVariant
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    AppText {
                        objectName: "admin-bug-notice"
                        Layout.fillWidth: true
                        visible: root.model.notice.length > 0
                        label: root.model.notice
                        color: "#2E7D32"
                    }
                    ZelkButton {
                        objectName: "admin-save-bug-report"
                        releaseActionId: objectName
                        Layout.alignment: Qt.AlignRight
                        kind: ZelkButton.Kind.Filled
                        busy: root.model.saving
                        enabled: !busy
                        iconSource: "qrc:/ZelkOnline/resources/assets/ui/actions/save.svg"
                        text: root.tr("Save")
                        pressedAction: function() { root.model.save() }
                    }
                }
            }
        }
    }
}
