import QtQuick
import QtQuick.Controls
import ZelkOnline

// The content of the mode panel: the title and the five mode tiles, all
// scaled by the panel's width over 500; it scrolls when taller than its room.
Rectangle {
    id: sheet

    required property QtObject lobby
    readonly property real s: width / 500
    readonly property real contentHeight: column.implicitHeight
    signal picked(string mode)

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "battle-mode-panel"
    color: "transparent"
    clip: true

    // Rounded at the top only: the lower corners reach below the clip.
    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -radius
        radius: 18 * sheet.s
        color: ZelkTheme.surfaceContainerHigh
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: column
            width: sheet.width

            Text {
                objectName: "battle-mode-panel-title"
                width: parent.width
                topPadding: 18 * sheet.s
                bottomPadding: 14 * sheet.s
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: sheet.tr("Choose game mode")
                color: ZelkTheme.onSurface
                font.family: ZelkTheme.fontFamily
                font.pixelSize: Math.max(1, 22 * sheet.s)
                font.weight: Font.DemiBold
            }

            Rectangle {
                width: parent.width
                height: Math.max(1, sheet.s)
                color: ZelkTheme.outlineVariant
            }

            Repeater {
                model: sheet.lobby.modes

                delegate: Column {
                    required property var modelData
                    required property int index
                    width: column.width

                    Rectangle {
                        visible: index > 0
                        width: parent.width
                        height: Math.max(1, sheet.s)
                        color: ZelkTheme.outlineVariant
                        opacity: 0.55
                    }

                    BattleModeTile {
                        width: parent.width
                        s: sheet.s
                        mode: modelData.value
                        title: sheet.tr(modelData.label)
                        description: sheet.tr(modelData.description)
                        selected: sheet.lobby.mode === modelData.value
                        onPicked: sheet.picked(modelData.value)
                    }
                }
            }
        }
    }
}
