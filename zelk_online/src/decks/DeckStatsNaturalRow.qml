import QtQuick
import ZelkOnline

// Two views side by side at their natural widths, centred, with a gap;
// nothing when either width is 0.
Item {
    id: natural

    required property DeckStatsPanelModel stats
    property real spacing: 0
    property real leftPreferred: 0
    property real rightPreferred: 0
    property Component leftView: null
    property Component rightView: null
    readonly property var widths: stats.naturalWidths(spacing, leftPreferred, width, rightPreferred)
    readonly property bool fits: widths.left > 0 && widths.right > 0

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        height: natural.height
        spacing: natural.spacing
        Loader {
            active: natural.fits
            width: natural.widths.left
            height: natural.height
            sourceComponent: natural.leftView
        }
        Loader {
            active: natural.fits
            width: natural.widths.right
            height: natural.height
            sourceComponent: natural.rightView
        }
    }
}
