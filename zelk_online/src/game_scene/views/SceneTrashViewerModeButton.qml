import QtQuick
import QtQuick.Controls.impl
import ZelkOnline

// "Separated" or "Merged": filled while selected, outlined otherwise, sized
// from the card so the control scales with the table.
ZelkButton {
    id: button

    // { id, label, selected, enabled, key, markerKey }
    property var entry: ({})
    property real cardWidth: 99.46
    property real cardHeight: 138.25
    property var pressAction: null

    objectName: entry.key || ""
    kind: entry.selected ? ZelkButton.Kind.Filled : ZelkButton.Kind.Outlined
    pressedAction: entry.enabled && pressAction ? () => pressAction(entry.id) : null

    Item {
        objectName: button.entry.selected ? (button.entry.markerKey || "") : ""
        visible: false
    }

    Item {
        anchors.fill: parent
        anchors.leftMargin: 0.12 * button.cardWidth
        anchors.rightMargin: 0.12 * button.cardWidth
        anchors.topMargin: 0.055 * button.cardHeight
        anchors.bottomMargin: 0.055 * button.cardHeight

        Row {
            id: face
            anchors.centerIn: parent
            spacing: 0.075 * button.cardWidth
            scale: width > parent.width && width > 0 ? parent.width / width : 1

            IconImage {
                anchors.verticalCenter: parent.verticalCenter
                width: 0.2 * button.cardWidth
                height: width
                sourceSize.width: width
                sourceSize.height: height
                color: button.appearance.foregroundColor
                source: button.entry.selected ? "qrc:/ZelkOnline/resources/assets/ui/check.svg"
                        : button.entry.id === "merged" ? "qrc:/ZelkOnline/resources/assets/ui/game_scene/scene-merge.svg"
                                                       : "qrc:/ZelkOnline/resources/assets/ui/game_scene/scene-split.svg"
            }

            AppText {
                objectName: "game-scene-discard-viewer-mode-label-" + (button.entry.id || "")
                anchors.verticalCenter: parent.verticalCenter
                label: button.entry.label || ""
                maximumLineCount: 1
                horizontalAlignment: Text.AlignHCenter
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 16
                font.weight: 800
                color: button.appearance.foregroundColor
            }
        }
    }
}
