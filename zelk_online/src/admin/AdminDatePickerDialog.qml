import QtQuick
import QtQuick.Controls
import ZelkOnline

// The staff screens' date picker: a month grid between the first and the last date; closes
// with the picked date, or with nothing when dismissed or cancelled.
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost
    property alias firstDate: picker.firstDate
    property alias lastDate: picker.lastDate
    property alias selectedDate: picker.selectedDate

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "admin-date-picker"
    title: picker.monthTitle

    AdminDatePickerModel { id: picker }

    content: Column {
        spacing: 8
        width: 7 * 44

        Row {
            width: parent.width
            ZelkButton {
                objectName: "admin-date-picker-previous"
                releaseActionId: objectName
                width: parent.width / 2
                kind: ZelkButton.Kind.Text
                enabled: picker.canShowPrevious
                text: "\u2039 " + dialog.tr("Previous")
                pressedAction: function() { picker.showPreviousMonth() }
            }
            ZelkButton {
                objectName: "admin-date-picker-next"
                releaseActionId: objectName
                width: parent.width / 2
                kind: ZelkButton.Kind.Text
                enabled: picker.canShowNext
                text: dialog.tr("Next") + " \u203A"
                pressedAction: function() { picker.showNextMonth() }
            }
        }

        Grid {
            columns: 7
            Repeater {
                model: ["Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"]
                Label {
                    required property string modelData
                    width: 44
                    height: 28
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: dialog.tr(modelData)
                    color: ZelkTheme.onSurfaceVariant
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 12
                }
            }
            Repeater {
                model: picker.days
                Rectangle {
                    id: cell
                    required property var modelData
                    required property int index
                    objectName: "admin-date-picker-day-" + Qt.formatDate(modelData.date, "yyyy-MM-dd")
                    width: 44
                    height: 40
                    radius: 20
                    color: modelData.selected ? ZelkTheme.primary : "transparent"
                    opacity: modelData.enabled ? 1 : 0.35
                    Label {
                        anchors.centerIn: parent
                        text: cell.modelData.day
                        color: cell.modelData.selected ? ZelkTheme.onPrimary
                               : cell.modelData.inMonth ? ZelkTheme.onSurface : ZelkTheme.onSurfaceVariant
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 14
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: cell.modelData.enabled
                        onClicked: picker.selectedDate = cell.modelData.date
                    }
                }
            }
        }
    }
    actions: [
        ZelkButton {
            objectName: "admin-date-picker-cancel"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Text
            text: dialog.tr("Cancel")
            pressedAction: function() { dialog.dialogHost.close(undefined) }
        },
        ZelkButton {
            objectName: "admin-date-picker-ok"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Filled
            enabled: picker.pickable(picker.selectedDate)
            text: dialog.tr("OK")
            pressedAction: function() { dialog.dialogHost.close(picker.selectedDate) }
        }
    ]
}
