import QtQuick
import ZelkOnline

// One framed section of the statistics panel: an outlined rounded box, its
// title centred on top and the body, centred and clipped, below.
Rectangle {
    id: section
    // The page's text scale (the page height's, times the factor of the scaled text above).
    readonly property real textScale: PageHeightScale.of(section).textScale

    property string title: ""
    // The gap under the title, in margin units.
    property real titleGap: 8
    property real pageScale: 1
    default property alias body: bodyBox.data
    readonly property real m: 0.6 * pageScale
    readonly property alias bodyWidth: bodyBox.width
    readonly property alias bodyHeight: bodyBox.height

    color: "transparent"
    radius: 14 * m
    border.width: 1
    border.color: ZelkTheme.outlineVariant

    Item {
        id: padding
        objectName: "deck-stats-section-padding-" + section.title
        anchors.fill: parent
        anchors.margins: 18 * section.m

        AppText {
            id: titleText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            label: section.title
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 16 * section.textScale
            font.weight: 800
            color: ZelkTheme.onSurface
        }

        Item {
            id: bodyBox
            y: titleText.height + section.titleGap * section.m
            width: parent.width
            height: Math.max(0, parent.height - y)
            clip: true
        }
    }
}
