import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import ZelkOnline

// The program's push button: a material button drawn without its own press
// effects, acting on release through the release-action control.
ReleaseActionButton {
    id: root

    enum Kind { Filled, FilledTonal, Outlined, Text, Icon, Danger }

    property int kind: ZelkButton.Kind.Filled
    property string text: ""
    property url iconSource: ""
    property string tooltip: ""
    property color color: "transparent"
    readonly property bool hasColor: color.a > 0

    implicitWidth: inner.implicitWidth
    implicitHeight: inner.implicitHeight
    feedbackColor: kind === ZelkButton.Kind.Filled ? ZelkTheme.onPrimary
                 : kind === ZelkButton.Kind.FilledTonal ? ZelkTheme.onSecondaryContainer
                 : kind === ZelkButton.Kind.Danger ? ZelkTheme.onError
                 : (kind === ZelkButton.Kind.Outlined || kind === ZelkButton.Kind.Icon) && hasColor ? root.color
                 : ZelkTheme.primary

    Button {
        id: inner
        objectName: "zelk-button-inner"
        anchors.fill: parent
        enabled: root.innerEnabled
        hoverEnabled: false
        focusPolicy: Qt.TabFocus
        text: root.kind === ZelkButton.Kind.Icon ? "" : root.text
        icon.source: root.iconSource
        display: root.kind === ZelkButton.Kind.Icon ? AbstractButton.IconOnly : AbstractButton.TextBesideIcon
        flat: root.kind === ZelkButton.Kind.Text || root.kind === ZelkButton.Kind.Outlined
              || root.kind === ZelkButton.Kind.Icon
        highlighted: root.kind === ZelkButton.Kind.Filled || root.kind === ZelkButton.Kind.Danger
        font.family: ZelkTheme.fontFamily
        font.weight: Font.Bold
        font.capitalization: Font.MixedCase
        Material.background: root.kind === ZelkButton.Kind.FilledTonal ? ZelkTheme.secondaryContainer
                           : root.kind === ZelkButton.Kind.Danger ? ZelkTheme.error
                           : undefined
        Material.elevation: 0
        ToolTip.visible: root.kind === ZelkButton.Kind.Icon && root.tooltip.length > 0 && root.hoveredNow
        ToolTip.text: root.tooltip
    }

    Binding {
        target: inner
        property: "icon.color"
        value: root.color
        when: root.kind === ZelkButton.Kind.Icon && root.hasColor
    }

    Binding {
        target: inner.background
        property: "radius"
        value: root.borderRadius
        when: inner.background !== null && inner.background.radius !== undefined
    }

    Rectangle {
        anchors.fill: parent
        visible: root.kind === ZelkButton.Kind.Outlined
        color: "transparent"
        radius: root.borderRadius
        border.width: 1
        border.color: root.hasColor ? root.color : ZelkTheme.outline
    }
}
