import QtQuick
import QtQuick.Controls
import ZelkOnline

// The in-match bug report: type, concern, the concerned card, what happened. The dialog
// only binds to its state; every control is disabled while the report is being sent.
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost
    required property QtObject report
    property real screenHeight: 720

    readonly property bool busy: report.submitting

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "bug-report-dialog"
    contentInsets: [24, 20, 24, 20]
    minimumWidth: 340
    maximumWidth: 620

    Connections {
        target: dialog.report
        function onFinished(sent) { dialog.dialogHost.close(sent) }
    }

    content: Column {
        width: 560
        spacing: 12
        MatchDialogTitle {
            iconSource: "qrc:/ZelkOnline/resources/assets/ui/match/match-bug.svg"
            text: dialog.tr("Report a bug")
        }
        ScrollView {
            id: scroller
            width: 560
            height: Math.min(body.implicitHeight, Math.min(620, dialog.screenHeight * 0.66))
            clip: true
            contentWidth: availableWidth

            Column {
                id: body
                width: scroller.availableWidth
                spacing: 10

                Label {
                    text: dialog.tr("Type")
                    textFormat: Text.PlainText
                    color: ZelkTheme.onSurfaceVariant
                    font.pixelSize: 13
                }
                Row {
                    objectName: "bug-report-category"
                    spacing: 8
                    Repeater {
                        model: [{ value: "rules", label: "Rules", icon: "match-book" },
                                { value: "animation", label: "Animation", icon: "match-animation" }]
                        ZelkButton {
                            required property var modelData
                            objectName: "bug-report-category-" + modelData.value
                            enabled: !dialog.busy
                            kind: dialog.report.category === modelData.value ? ZelkButton.Kind.Filled : ZelkButton.Kind.Outlined
                            text: dialog.tr(modelData.label)
                            iconSource: "qrc:/ZelkOnline/resources/assets/ui/match/" + modelData.icon + ".svg"
                            pressedAction: function() { dialog.report.setCategory(modelData.value) }
                        }
                    }
                }

                Label {
                    text: dialog.tr("Concern")
                    textFormat: Text.PlainText
                    color: ZelkTheme.onSurfaceVariant
                    font.pixelSize: 13
                }
                Row {
                    objectName: "bug-report-scope"
                    spacing: 8
                    Repeater {
                        model: [{ value: "global", label: "Global", icon: "match-globe" },
                                { value: "card", label: "Card", icon: "match-card" }]
                        ZelkButton {
                            required property var modelData
                            objectName: "bug-report-scope-" + modelData.value
                            enabled: !dialog.busy
                            kind: dialog.report.scope === modelData.value ? ZelkButton.Kind.Filled : ZelkButton.Kind.Outlined
                            text: dialog.tr(modelData.label)
                            iconSource: "qrc:/ZelkOnline/resources/assets/ui/match/" + modelData.icon + ".svg"
                            pressedAction: function() { dialog.report.setScope(modelData.value) }
                        }
                    }
                }

                Loader {
                    width: parent.width
                    active: dialog.report.scope === "card"
                    visible: active
                    sourceComponent: Column {
                        spacing: 2

                        TextField {
                            id: search
                            objectName: "bug-report-card-search"
                            width: body.width
                            enabled: !dialog.busy
                            placeholderText: dialog.tr("Search a card by ID or name")
                            leftPadding: 40
                            color: ZelkTheme.onSurface
                            placeholderTextColor: ZelkTheme.onSurfaceVariant
                            onTextEdited: dialog.report.setSearchText(text)
                            IconImage {
                                objectName: "bug-report-card-search-icon"
                                x: 10
                                anchors.verticalCenter: parent.verticalCenter
                                width: 20
                                height: 20
                                sourceSize: Qt.size(20, 20)
                                source: "qrc:/ZelkOnline/resources/assets/ui/match/match-search.svg"
                                color: ZelkTheme.onSurfaceVariant
                            }
                            // A field built again empty shows the card chosen before.
                            Component.onCompleted: if (text.length === 0) text = dialog.report.cardSearchText
                            Connections {
                                target: dialog.report
                                function onChanged() {
                                    if (dialog.report.cardSearchText.length > 0 && search.text !== dialog.report.cardSearchText
                                            && dialog.report.selectedCardId.length > 0) {
                                        search.text = dialog.report.cardSearchText
                                    }
                                }
                            }
                        }
                        Repeater {
                            model: dialog.report.cardOptions
                            Rectangle {
                                required property var modelData
                                required property int index
                                objectName: "bug-report-card-option-" + modelData.cardId
                                width: body.width
                                height: 32
                                color: optionArea.containsMouse ? ZelkTheme.surfaceContainerHighest : "transparent"
                                Label {
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: 12
                                    width: parent.width - 24
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    text: modelData.label
                                    color: ZelkTheme.onSurface
                                }
                                MouseArea {
                                    id: optionArea
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    enabled: !dialog.busy
                                    onClicked: dialog.report.chooseOption(index)
                                }
                            }
                        }
                    }
                }

                Label {
                    text: dialog.tr("What happened?")
                    textFormat: Text.PlainText
                    color: ZelkTheme.onSurfaceVariant
                    font.pixelSize: 13
                }
                TextArea {
                    id: message
                    objectName: "bug-report-message"
                    width: parent.width
                    enabled: !dialog.busy
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    placeholderText: dialog.tr("Describe what happened.")
                    color: ZelkTheme.onSurface
                    placeholderTextColor: ZelkTheme.onSurfaceVariant
                    height: Math.max(4 * 22, Math.min(8 * 22, implicitHeight))
                    focus: true
                    Component.onCompleted: forceActiveFocus()
                    onTextChanged: dialog.report.setMessage(text)
                }

                Label {
                    objectName: "bug-report-error"
                    visible: dialog.report.errorText.length > 0
                    width: parent.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: dialog.report.errorTextIsOwn ? dialog.tr(dialog.report.errorText)
                          : (ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.trExactly(dialog.report.errorText)
                                                                        : dialog.report.errorText)
                    color: ZelkTheme.error
                    font.pixelSize: 13
                }
            }
        }
    }

    actions: [
        ZelkButton {
            objectName: "bug-report-cancel"
            enabled: !dialog.busy
            kind: ZelkButton.Kind.Outlined
            text: dialog.tr("Cancel")
            pressedAction: function() { dialog.report.cancel() }
        },
        ZelkButton {
            objectName: "bug-report-submit"
            enabled: !dialog.busy
            kind: ZelkButton.Kind.Filled
            text: dialog.busy ? "" : dialog.tr("Send report")
            iconSource: dialog.busy ? "" : "qrc:/ZelkOnline/resources/assets/ui/match/match-send.svg"
            pressedAction: function() { dialog.report.submit() }
            BusyIndicator {
                anchors.centerIn: parent
                visible: dialog.busy
                running: visible
                width: 16
                height: 16
            }
        }
    ]
}
