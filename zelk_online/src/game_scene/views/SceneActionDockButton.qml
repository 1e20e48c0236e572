import QtQuick
import QtQuick.Controls.impl
import ZelkOnline

// One large action button: the program's button in the filled, tonal or
// outlined form of the match screen, at least 168 x 68, with its icon and a
// label that shrinks to one line.
ZelkButton {
    id: button

    property string label
    property string icon
    // "filled", "tonal" or "outlined".
    property string buttonStyle: "filled"
    readonly property real iconPixels: 34.72
    readonly property bool hasIcon: icon.length > 0

    kind: buttonStyle === "outlined" ? ZelkButton.Kind.Outlined
        : buttonStyle === "tonal" ? ZelkButton.Kind.FilledTonal : ZelkButton.Kind.Filled
    style: ZelkButtonStyle { cornerRadius: 8 }
    implicitWidth: 168
    implicitHeight: 68

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 8

        IconImage {
            id: glyph
            anchors.verticalCenter: parent.verticalCenter
            visible: button.hasIcon
            width: visible ? button.iconPixels : 0
            height: button.iconPixels
            sourceSize.width: button.iconPixels
            sourceSize.height: button.iconPixels
            source: button.hasIcon ? "qrc:/ZelkOnline/resources/assets/ui/actions/" + button.icon + ".svg" : ""
            color: button.appearance.foregroundColor
        }

        SceneActionButtonLabel {
            objectName: "game-scene-action-label"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth,
                            Math.max(0, button.width - 56 - (button.hasIcon ? glyph.width + content.spacing : 0)))
            height: button.height
            label: button.label
            color: button.appearance.foregroundColor
        }
    }
}
