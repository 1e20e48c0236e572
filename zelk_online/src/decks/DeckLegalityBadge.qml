import QtQuick
import QtQuick.Controls
import ZelkOnline

// The deck's verdict for the two ranked formats in one word; the issues
// behind it on hover.
Rectangle {
    id: badge
    // The page's text scale (the page height's, times the factor of the scaled text above).
    readonly property real textScale: PageHeightScale.of(badge).textScale

    // {label, detail, tooltip, kind} of the deck's report.
    property var legality: ({ label: "Unknown", tooltip: "", kind: "unknown" })
    property real scale_: 1
    property string labelKey: "deck-legality-state"

    readonly property string kind: legality.kind || "unknown"

    implicitWidth: label.implicitWidth + 20 * scale_
    implicitHeight: label.implicitHeight + 14 * scale_
    radius: height / 2
    border.width: 1
    color: kind === "legal" ? Qt.rgba(0.2, 0.7, 0.3, 0.18)
         : kind === "extra" ? ZelkTheme.tertiaryContainer
         : kind === "illegal" ? ZelkTheme.errorContainer
         : ZelkTheme.surfaceContainerHighest
    border.color: kind === "legal" ? Qt.rgba(0.2, 0.7, 0.3, 1)
                : kind === "extra" ? ZelkTheme.tertiary
                : kind === "illegal" ? ZelkTheme.error
                : ZelkTheme.outline

    AppText {
        id: label
        objectName: badge.labelKey
        anchors.centerIn: parent
        // Narrowed only when the badge is: the sum and difference of the padding need not give
        // back the label's own width to the last bit, and a hair less would elide it.
        width: badge.width < badge.implicitWidth ? Math.max(0, badge.width - 20 * badge.scale_) : implicitWidth
        label: badge.legality.label || ""
        elide: Text.ElideRight
        maximumLineCount: 1
        font.pixelSize: 12 * badge.textScale
        font.weight: 900
        color: badge.kind === "unknown" ? ZelkTheme.onSurfaceVariant : ZelkTheme.onSurface
    }

    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered && (badge.legality.tooltip || "").length > 0
    ToolTip.text: badge.legality.tooltip || ""
}
