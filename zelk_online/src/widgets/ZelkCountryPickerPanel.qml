import QtQuick
import QtQuick.Controls
import ZelkOnline

// The country picker's dialog: one cell per country code, the current one
// highlighted; a cell closes the dialog with its code.
ZelkOverlayPanel {
    id: picker

    required property var dialogHost
    property string currentCode: ""

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "country-picker"
    title: tr("Choose country")
    minimumWidth: 608
    maximumWidth: 608
    width: 608
    height: 560

    content: Item {
        width: 560
        height: 480

        GridView {
            id: grid
            objectName: "country-picker-grid"
            // One gap wider than the box, so that six cells and five gaps of 6
            // fill it exactly.
            width: parent.width + 6
            height: parent.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            readonly property real cell: width / 6 - 6
            cellWidth: width / 6
            cellHeight: cell / 1.15 + 6
            model: CountryFlags.codes

            delegate: Item {
                id: cellItem
                required property string modelData
                readonly property bool selected: CountryFlags.isCurrent(modelData, picker.currentCode)
                width: grid.cell
                height: grid.cell / 1.15

                Rectangle {
                    anchors.fill: parent
                    radius: 6
                    color: cellItem.selected ? ZelkTheme.primaryContainer : "transparent"
                }

                ReleaseActionInkWell {
                    objectName: "country-option-" + cellItem.modelData
                    releaseActionId: objectName
                    anchors.fill: parent
                    implicitWidth: 0
                    implicitHeight: 0
                    borderRadius: 6
                    activeHitTarget: true
                    showFeedback: true
                    tapAction: function() { picker.dialogHost.close(cellItem.modelData) }

                    Column {
                        anchors.centerIn: parent
                        width: parent.width
                        spacing: 5

                        ZelkCountryFlag {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 38
                            height: 28
                            countryCode: cellItem.modelData
                        }

                        Label {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            textFormat: Text.PlainText
                            text: cellItem.modelData.toUpperCase()
                            font.family: ZelkTheme.fontFamily
                            font.pixelSize: 13
                            font.weight: 800
                            color: cellItem.selected ? ZelkTheme.onPrimaryContainer : ZelkTheme.onSurface
                        }
                    }
                }
            }
        }
    }
}
