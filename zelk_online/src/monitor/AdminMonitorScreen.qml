import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZelkOnline

// The server monitor section: the live header, then the cluster's activity, its game servers,
// the remaining capacity and the pressure figures of the last snapshot.
Item {
    id: root

    property QtObject client: null
    property bool active: false
    // Tests hand in a model on their own clock.
    property MonitorScreenModel model: MonitorScreenModel {
        client: root.client
        active: root.active
    }

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    function loadColor(name) {
        return name === "error" ? ZelkTheme.error : name === "orange" ? "#F57C00" : "#2E7D32"
    }

    Rectangle {
        anchors.fill: parent
        color: ZelkTheme.background
    }

    AppText {
        objectName: "monitor-access-denied"
        anchors.centerIn: parent
        visible: !root.model.accessGranted
        label: "Administrator access required"
        color: ZelkTheme.onSurfaceVariant
        font.pixelSize: 18
    }

    component SectionTitle: Column {
        property string title
        property string subtitle
        Layout.fillWidth: true
        spacing: 2
        AppText {
            label: parent.title
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: ZelkTheme.onSurface
        }
        AppText {
            label: parent.subtitle
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 13
            color: ZelkTheme.onSurfaceVariant
        }
    }

    component Bar: Rectangle {
        property real fill: 0
        property color barColor: "#2E7D32"
        implicitHeight: 6
        radius: 3
        color: ZelkTheme.surfaceContainerHighest
        Rectangle {
            width: parent.width * Math.max(0, Math.min(1, parent.fill))
            height: parent.height
            radius: parent.radius
            color: parent.barColor
        }
    }

    component Card: Rectangle {
        radius: 14
        color: ZelkTheme.surfaceContainerLow
        border.color: ZelkTheme.outlineVariant
        border.width: 1
    }

    Flickable {
        id: scroll
        objectName: "server-monitor-scroll"
        visible: root.model.accessGranted
        anchors.fill: parent
        contentWidth: width
        // Always a little taller than the view, so the page can be pulled down.
        contentHeight: Math.max(height + 1, page.implicitHeight + 32)
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        onDragEnded: if (contentY < -64) root.model.refresh()
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: page
            x: 16
            y: 16
            width: scroll.width - 32
            spacing: 14

            // --- Header ---
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    RowLayout {
                        spacing: 10
                        AppText {
                            label: "Cluster capacity"
                            font.family: ZelkTheme.fontFamily
                            font.pixelSize: 24
                            color: ZelkTheme.onSurface
                        }
                        Rectangle {
                            objectName: "monitor-live-status"
                            property string text: root.model.statusPill
                            implicitWidth: pillText.implicitWidth + 16
                            implicitHeight: 22
                            radius: 11
                            color: root.model.statusPill === "LIVE" ? "#2E7D32" : ZelkTheme.error
                            AppText {
                                id: pillText
                                anchors.centerIn: parent
                                label: root.model.statusPill
                                font.pixelSize: 11
                                font.weight: Font.Bold
                                color: "white"
                            }
                        }
                    }
                    Text {
                        objectName: "monitor-sample-line"
                        text: root.model.sampleLine
                        textFormat: Text.PlainText
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 13
                        color: ZelkTheme.onSurfaceVariant
                    }
                    Text {
                        objectName: "monitor-problem-line"
                        visible: text.length > 0
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: root.model.problemLine
                        textFormat: Text.PlainText
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 13
                        color: ZelkTheme.error
                    }
                }
                ZelkButton {
                    objectName: "monitor-refresh"
                    releaseActionId: objectName
                    kind: ZelkButton.Kind.FilledTonal
                    tooltip: root.tr("Refresh now")
                    enabled: !root.model.loading
                    text: root.model.loading ? "\u231B" : "\u21BB"
                    pressedAction: function() { root.model.refresh() }
                }
            }

            // --- Without a snapshot ---
            BusyIndicator {
                objectName: "monitor-loading"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 80
                visible: !root.model.hasSnapshot && root.model.errorText.length === 0
                running: visible && TickerMode.tickersOn
            }
            ColumnLayout {
                objectName: "monitor-error"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 80
                visible: !root.model.hasSnapshot && root.model.errorText.length > 0
                spacing: 12
                AppText {
                    Layout.alignment: Qt.AlignHCenter
                    label: "\u2601"
                    font.pixelSize: 40
                    color: ZelkTheme.onSurfaceVariant
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: root.model.errorText
                    textFormat: Text.PlainText
                    color: ZelkTheme.onSurface
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 15
                }
                ZelkButton {
                    objectName: "monitor-retry"
                    releaseActionId: objectName
                    Layout.alignment: Qt.AlignHCenter
                    kind: ZelkButton.Kind.Filled
                    text: "\u21BB " + root.tr("Retry")
                    pressedAction: function() { root.model.refresh() }
                }
            }

            // --- With a snapshot ---
            ColumnLayout {
                Layout.fillWidth: true
                visible: root.model.hasSnapshot
                spacing: 14

                SectionTitle { title: "Cluster activity"; subtitle: "Combined usage across both game servers" }
                Grid {
                    id: activityGrid
                    Layout.fillWidth: true
                    columns: root.model.activityColumns(width)
                    spacing: 12
                    Repeater {
                        model: root.model.activityCards
                        Card {
                            required property var modelData
                            objectName: modelData.key
                            width: (activityGrid.width - (activityGrid.columns - 1) * 12) / activityGrid.columns
                            height: 106
                            Column {
                                x: 16
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                Text {
                                    text: parent.parent.modelData.value
                                    font.family: ZelkTheme.fontFamily
                                    font.pixelSize: 30
                                    font.weight: Font.Bold
                                    color: ZelkTheme.onSurface
                                }
                                Text {
                                    text: parent.parent.modelData.label
                                    elide: Text.ElideRight
                                    font.family: ZelkTheme.fontFamily
                                    font.pixelSize: 13
                                    color: ZelkTheme.onSurfaceVariant
                                }
                            }
                        }
                    }
                }

                SectionTitle { title: "Game servers"; subtitle: root.model.serversSubtitle }
                Grid {
                    id: serverGrid
                    Layout.fillWidth: true
                    columns: root.model.serverColumns(width)
                    spacing: 12
                    Repeater {
                        model: root.model.serverCards
                        Card {
                            id: serverCard
                            required property var modelData
                            objectName: modelData.key
                            width: serverGrid.columns === 2 ? (serverGrid.width - 12) / 2 : serverGrid.width
                            height: serverColumn.implicitHeight + 32
                            ColumnLayout {
                                id: serverColumn
                                x: 16
                                y: 16
                                width: parent.width - 32
                                spacing: 10
                                RowLayout {
                                    Layout.fillWidth: true
                                    Column {
                                        Layout.fillWidth: true
                                        Text {
                                            text: "\u{1F5A5} " + serverCard.modelData.name
                                            textFormat: Text.PlainText
                                            font.family: ZelkTheme.fontFamily
                                            font.pixelSize: 16
                                            font.weight: Font.DemiBold
                                            color: ZelkTheme.onSurface
                                        }
                                        Text {
                                            text: serverCard.modelData.sampleLine
                                            textFormat: Text.PlainText
                                            font.family: ZelkTheme.fontFamily
                                            font.pixelSize: 12
                                            color: ZelkTheme.onSurfaceVariant
                                        }
                                    }
                                    Rectangle {
                                        objectName: "monitor-serving-" + serverCard.modelData.id
                                        visible: serverCard.modelData.serving
                                        implicitWidth: servingText.implicitWidth + 14
                                        implicitHeight: 20
                                        radius: 10
                                        color: ZelkTheme.secondaryContainer
                                        AppText {
                                            id: servingText
                                            anchors.centerIn: parent
                                            label: "CURRENT ADMIN CONNECTION"
                                            font.pixelSize: 10
                                            font.weight: Font.Bold
                                            color: ZelkTheme.onSecondaryContainer
                                        }
                                    }
                                    Rectangle {
                                        implicitWidth: nodePill.implicitWidth + 14
                                        implicitHeight: 20
                                        radius: 10
                                        color: serverCard.modelData.pill === "LIVE" ? "#2E7D32" : ZelkTheme.error
                                        AppText {
                                            id: nodePill
                                            anchors.centerIn: parent
                                            label: serverCard.modelData.pill
                                            font.pixelSize: 10
                                            font.weight: Font.Bold
                                            color: "white"
                                        }
                                    }
                                }
                                RowLayout {
                                    Layout.fillWidth: true
                                    Repeater {
                                        model: serverCard.modelData.stats
                                        Column {
                                            required property var modelData
                                            Layout.fillWidth: true
                                            Text {
                                                text: parent.modelData.value
                                                font.family: ZelkTheme.fontFamily
                                                font.pixelSize: 20
                                                font.weight: Font.Bold
                                                color: ZelkTheme.onSurface
                                            }
                                            Text {
                                                text: parent.modelData.label
                                                font.family: ZelkTheme.fontFamily
                                                font.pixelSize: 11
                                                color: ZelkTheme.onSurfaceVariant
                                            }
                                        }
                                    }
                                }
                                Repeater {
                                    model: serverCard.modelData.lines
                                    RowLayout {
                                        required property var modelData
                                        Layout.fillWidth: true
                                        spacing: 10
                                        Text {
                                            Layout.preferredWidth: 64
                                            text: parent.modelData.label
                                            font.family: ZelkTheme.fontFamily
                                            font.pixelSize: 12
                                            color: ZelkTheme.onSurfaceVariant
                                        }
                                        Bar {
                                            Layout.fillWidth: true
                                            fill: parent.modelData.fill
                                            barColor: root.loadColor(parent.modelData.color)
                                        }
                                        Text {
                                            Layout.preferredWidth: 170
                                            horizontalAlignment: Text.AlignRight
                                            elide: Text.ElideLeft
                                            text: parent.modelData.value
                                            font.family: ZelkTheme.fontFamily
                                            font.pixelSize: 12
                                            color: ZelkTheme.onSurface
                                        }
                                    }
                                }
                                Text {
                                    text: serverCard.modelData.footer
                                    textFormat: Text.PlainText
                                    font.family: ZelkTheme.fontFamily
                                    font.pixelSize: 12
                                    color: ZelkTheme.onSurfaceVariant
                                }
                            }
                        }
                    }
                }

                SectionTitle { title: "Remaining capacity"; subtitle: "Combined hardware and PostgreSQL headroom across the cluster" }
                Grid {
                    id: capacityGrid
                    Layout.fillWidth: true
                    columns: root.model.capacityColumns(width)
                    spacing: 12
                    Repeater {
                        model: root.model.capacityCards
                        Card {
                            id: capacityCard
                            required property var modelData
                            objectName: modelData.key
                            width: (capacityGrid.width - (capacityGrid.columns - 1) * 12) / capacityGrid.columns
                            height: 184
                            ColumnLayout {
                                x: 16
                                y: 16
                                width: parent.width - 32
                                spacing: 8
                                RowLayout {
                                    Layout.fillWidth: true
                                    Text {
                                        Layout.fillWidth: true
                                        elide: Text.ElideRight
                                        text: "\u25CF " + capacityCard.modelData.title
                                        font.family: ZelkTheme.fontFamily
                                        font.pixelSize: 14
                                        color: root.loadColor(capacityCard.modelData.color)
                                    }
                                    Text {
                                        text: capacityCard.modelData.percentText
                                        font.family: ZelkTheme.fontFamily
                                        font.pixelSize: 24
                                        font.weight: Font.Bold
                                        color: root.loadColor(capacityCard.modelData.color)
                                    }
                                }
                                Bar {
                                    Layout.fillWidth: true
                                    fill: capacityCard.modelData.fill
                                    barColor: root.loadColor(capacityCard.modelData.color)
                                }
                                Text {
                                    text: capacityCard.modelData.valueLine
                                    font.family: ZelkTheme.fontFamily
                                    font.pixelSize: 14
                                    color: ZelkTheme.onSurface
                                }
                                Text {
                                    text: capacityCard.modelData.stateLine
                                    font.family: ZelkTheme.fontFamily
                                    font.pixelSize: 13
                                    color: root.loadColor(capacityCard.modelData.color)
                                }
                                Text {
                                    Layout.fillWidth: true
                                    elide: Text.ElideRight
                                    text: capacityCard.modelData.footnote
                                    font.family: ZelkTheme.fontFamily
                                    font.pixelSize: 11
                                    color: ZelkTheme.onSurfaceVariant
                                }
                            }
                        }
                    }
                }

                SectionTitle { title: "Server pressure"; subtitle: "Queues and latency that can affect a match first" }
                Card {
                    objectName: "monitor-pressure"
                    Layout.fillWidth: true
                    implicitHeight: pressure.implicitHeight + 16
                    Column {
                        id: pressure
                        x: 16
                        y: 8
                        width: parent.width - 32
                        Repeater {
                            model: root.model.pressureRows
                            Column {
                                id: pressureRow
                                required property var modelData
                                required property int index
                                width: pressure.width
                                Rectangle {
                                    visible: pressureRow.index > 0
                                    width: parent.width
                                    height: 1
                                    color: ZelkTheme.outlineVariant
                                }
                                RowLayout {
                                    width: parent.width
                                    height: 56
                                    spacing: 12
                                    Text {
                                        text: "\u25CF"
                                        color: root.loadColor(pressureRow.modelData.color)
                                        font.pixelSize: 16
                                    }
                                    Column {
                                        Layout.fillWidth: true
                                        Text {
                                            text: pressureRow.modelData.title
                                            font.family: ZelkTheme.fontFamily
                                            font.pixelSize: 14
                                            color: ZelkTheme.onSurface
                                        }
                                        Text {
                                            width: parent.width
                                            elide: Text.ElideRight
                                            text: pressureRow.modelData.detail
                                            font.family: ZelkTheme.fontFamily
                                            font.pixelSize: 12
                                            color: ZelkTheme.onSurfaceVariant
                                        }
                                    }
                                    Column {
                                        spacing: 4
                                        Text {
                                            anchors.right: parent.right
                                            text: pressureRow.modelData.value
                                            font.family: ZelkTheme.fontFamily
                                            font.pixelSize: 14
                                            font.weight: Font.DemiBold
                                            color: ZelkTheme.onSurface
                                        }
                                        Bar {
                                            visible: pressureRow.modelData.fill >= 0
                                            width: 140
                                            fill: pressureRow.modelData.fill
                                            barColor: root.loadColor(pressureRow.modelData.color)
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
}
