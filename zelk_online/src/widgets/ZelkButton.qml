import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import ZelkOnline

// The program's push button: a material button drawn without press effects
// of its own (no animation, overlay or splash), acting on release through the
// release-action control, whose tint is the only press feedback.
ReleaseActionButton {
    id: root

    enum Kind { Filled, FilledTonal, Outlined, Text, Icon, Danger }

    property int kind: ZelkButton.Kind.Filled
    // The content of the filled, tonal, outlined and text kinds, and the
    // label beside the icon of the danger kind and of buttons with an icon.
    property string text: ""
    property url iconSource: ""
    // While set, a small spinner stands in place of the icon (the work the button started runs).
    property bool busy: false
    property string tooltip: ""
    // The icon colour of the icon kind, and the tint base of the outlined and
    // icon kinds; transparent stands for none.
    property color color: "transparent"
    // The caller's colours and shape; its press effects are always replaced.
    property ZelkButtonStyle style: null
    readonly property ZelkButtonAppearance appearance: look
    // The width of the icon and the label at its full size, without the padding.
    readonly property real contentImplicitWidth: inner.contentItem.implicitWidth

    implicitWidth: inner.implicitWidth
    implicitHeight: inner.implicitHeight
    feedbackColor: look.feedbackColor

    ZelkButtonAppearance {
        id: look
        kind: root.kind
        style: root.style
        enabled: root.innerEnabled
        color: root.color
        hasIcon: root.iconSource.toString().length > 0 || root.busy
    }

    Button {
        id: inner
        objectName: "zelk-button-inner"
        anchors.fill: parent
        enabled: root.innerEnabled
        hoverEnabled: false
        focusPolicy: Qt.TabFocus
        text: root.kind === ZelkButton.Kind.Icon ? "" : root.text
        icon.source: root.iconSource
        icon.width: look.iconSize
        icon.height: look.iconSize
        icon.color: look.iconColor
        topInset: 0
        bottomInset: 0
        leftInset: 0
        rightInset: 0
        topPadding: 0
        bottomPadding: 0
        leftPadding: look.paddingStart
        rightPadding: look.paddingEnd
        spacing: look.spacing
        font.family: ZelkTheme.fontFamily
        // Scaled like every text below a page-scaled text; at its design size elsewhere.
        font.pixelSize: 14 * PageHeightScale.of(root).textScale
        font.weight: Font.Bold
        font.capitalization: Font.MixedCase
        ToolTip.visible: root.kind === ZelkButton.Kind.Icon && root.tooltip.length > 0 && root.hoveredNow
        ToolTip.text: root.tooltip

        contentItem: Item {
            readonly property bool showsIcon: root.iconSource.toString().length > 0 || root.busy
            readonly property bool showsLabel: inner.text.length > 0
            implicitWidth: (showsIcon ? inner.icon.width : 0) + (showsIcon && showsLabel ? row.spacing : 0)
                           + (showsLabel ? label.implicitWidth : 0)
            implicitHeight: Math.max(showsIcon ? inner.icon.height : 0, showsLabel ? label.implicitHeight : 0)

            Row {
                id: row
                anchors.centerIn: parent
                spacing: inner.spacing

                BusyIndicator {
                    objectName: "zelk-button-spinner"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.busy
                    running: visible
                    width: inner.icon.width
                    height: inner.icon.height
                    padding: 0
                }
                IconImage {
                    objectName: "zelk-button-icon"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.iconSource.toString().length > 0 && !root.busy
                    source: root.iconSource
                    sourceSize.width: inner.icon.width
                    sourceSize.height: inner.icon.height
                    color: inner.icon.color
                }

                Label {
                    id: label
                    objectName: "zelk-button-label"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: text.length > 0
                    width: Math.min(implicitWidth, Math.max(0, inner.availableWidth
                                    - (parent.parent.showsIcon ? inner.icon.width + row.spacing : 0)))
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: inner.text
                    font: inner.font
                    color: look.foregroundColor
                }
            }
        }

        // Painted by the program: the software renderer's own rounded rectangles lose pieces
        // of a 1-pixel outline.
        background: ZelkRoundedBox {
            objectName: "zelk-button-surface"
            implicitWidth: look.minimumWidth
            implicitHeight: look.height
            radius: look.cornerRadius
            color: look.backgroundColor
            borderWidth: look.sideWidth
            borderColor: look.sideColor
        }
    }
}
