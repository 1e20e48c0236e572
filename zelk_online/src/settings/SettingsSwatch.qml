import QtQuick
import ZelkOnline

// A swatch of the settings page: a framed tile with the preview above the
// name, acting on release; the selected one is framed in the primary colour.
ReleaseActionInkWell {
    id: swatch

    property string name
    property bool selected
    property Component preview
    property real previewHeight
    property real margin: 10
    property real gap: 8
    property color textColor: "white"
    property real textScale: 1

    borderRadius: 8
    activeHitTarget: true
    showFeedback: true
    implicitHeight: frame.height

    Rectangle {
        id: frame
        width: swatch.width
        height: column.height + 2 * swatch.margin
        radius: 8
        color: "transparent"
        border.width: swatch.selected ? 2 : 1
        border.color: swatch.selected ? ZelkTheme.primary : ZelkTheme.outlineVariant

        Column {
            id: column
            x: swatch.margin
            y: swatch.margin
            width: frame.width - 2 * swatch.margin
            spacing: swatch.gap

            Loader {
                width: parent.width
                height: swatch.previewHeight
                sourceComponent: swatch.preview
            }

            Text {
                objectName: swatch.objectName + "-name"
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                text: swatch.name
                color: swatch.textColor
                font.family: ZelkTheme.fontFamily
                font.pixelSize: Math.round(13 * swatch.textScale)
                font.weight: 700
            }
        }
    }
}
