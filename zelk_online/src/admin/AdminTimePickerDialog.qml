import QtQuick
import QtQuick.Controls
import ZelkOnline

// The staff screens' time picker: hour (0 to 23) and minute wheels; closes with
// { hour, minute }, or with nothing when dismissed or cancelled.
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost
    property int hour: 0
    property int minute: 0

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    function twoDigits(value) { return (value < 10 ? "0" : "") + value }

    objectName: "admin-time-picker"
    title: tr("Select time")

    content: Row {
        spacing: 12
        Tumbler {
            id: hours
            objectName: "admin-time-picker-hour"
            width: 72
            height: 180
            model: 24
            currentIndex: dialog.hour
            delegate: Label {
                // The wheel's attached displacement is known by the delegate's index.
                required property int index
                required property int modelData
                text: dialog.twoDigits(modelData)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (hours.visibleItemCount / 2)
                color: ZelkTheme.onSurface
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 22
            }
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: ":"
            color: ZelkTheme.onSurface
            font.pixelSize: 26
        }
        Tumbler {
            id: minutes
            objectName: "admin-time-picker-minute"
            width: 72
            height: 180
            model: 60
            currentIndex: dialog.minute
            delegate: Label {
                // The wheel's attached displacement is known by the delegate's index.
                required property int index
                required property int modelData
                text: dialog.twoDigits(modelData)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (minutes.visibleItemCount / 2)
                color: ZelkTheme.onSurface
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 22
            }
        }
    }
    actions: [
        ZelkButton {
            objectName: "admin-time-picker-cancel"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Text
            text: dialog.tr("Cancel")
            pressedAction: function() { dialog.dialogHost.close(undefined) }
        },
        ZelkButton {
            objectName: "admin-time-picker-ok"
            releaseActionId: objectName
            kind: ZelkButton.Kind.Filled
            text: dialog.tr("OK")
            pressedAction: function() { dialog.dialogHost.close({ hour: hours.currentIndex, minute: minutes.currentIndex }) }
        }
    ]
}
