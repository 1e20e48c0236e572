import QtQuick
import ZelkOnline

// The column of large buttons beside the own playmat. The presenter resolves
// its items on every build; this file lays them out in one scrolling list,
// top to bottom, or side by side when horizontal.
Item {
    id: dock

    property SceneActionDockModel dockModel: null
    readonly property int itemCount: dockModel ? dockModel.items.count : 0
    readonly property real gap: dockModel ? dockModel.gap : 0

    objectName: "game-scene-action-dock"
    visible: itemCount > 0
    implicitHeight: dockModel ? dockModel.desiredHeight : 0

    SceneActionDockPanel {
        anchors.fill: parent
        visible: dock.itemCount > 0
        spacing: dock.gap

        ListView {
            id: list
            objectName: "game-scene-floating-actions"
            anchors.fill: parent
            orientation: dock.dockModel && dock.dockModel.horizontal ? ListView.Horizontal : ListView.Vertical
            spacing: dock.gap
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: dock.dockModel ? dock.dockModel.items : null

            delegate: Item {
                id: entry
                required property string key
                required property string kind
                required property string buttonKind
                required property string label
                required property string icon
                required property string buttonStyle
                required property string controlKey
                required property string text
                required property bool viewerChooses
                required property bool hold
                required property bool selector
                required property string selectorKey
                required property var options
                required property string selectedId
                required property bool submittable

                objectName: "game-scene-dock-item-" + key
                width: list.orientation === ListView.Horizontal ? dock.dockModel.itemWidth(list.width) : list.width
                height: list.orientation === ListView.Horizontal ? list.height
                    : kind === "status" ? 48
                    : kind === "firstPlayerChoice" ? (viewerChooses ? dock.gap + 168.64 : 48) : 84.32

                Loader {
                    anchors.fill: parent
                    sourceComponent: entry.kind === "status" ? statusItem
                        : entry.kind === "firstPlayerChoice" ? firstPlayerItem
                        : entry.hold ? holdItem
                        : entry.selector ? selectorItem : buttonItem
                }

                Component {
                    id: statusItem
                    Item {
                        AppText {
                            anchors.fill: parent
                            anchors.margins: 6
                            verticalAlignment: Text.AlignVCenter
                            label: entry.text
                            // A choice's prompt can run long: it wraps and shrinks to stay whole.
                            wrapMode: Text.WordWrap
                            maximumLineCount: 3
                            fontSizeMode: Text.Fit
                            minimumPixelSize: 9
                            elide: Text.ElideRight
                            font.family: ZelkTheme.fontFamily
                            font.pixelSize: 14
                            font.weight: 700
                            color: SceneViewStyle.panelForeground()
                        }
                    }
                }
                Component {
                    id: firstPlayerItem
                    SceneFirstPlayerChoiceBlock {
                        viewerChooses: entry.viewerChooses
                        gap: dock.gap
                        horizontal: dock.dockModel.horizontal
                        chooseAction: first => dock.dockModel.chooseFirst(first)
                    }
                }
                Component {
                    id: holdItem
                    SceneHoldEndTurnButton {
                        objectName: entry.controlKey
                        holdModel: dock.dockModel.holdButton(entry.key)
                        label: entry.label
                    }
                }
                Component {
                    id: selectorItem
                    SceneDockSelectorAction {
                        dockModel: dock.dockModel
                        itemKey: entry.key
                        selectorKey: entry.selectorKey
                        buttonKey: entry.controlKey
                        label: entry.label
                        icon: entry.icon
                        options: entry.options
                        selectedId: entry.selectedId
                        canSubmit: entry.submittable
                    }
                }
                Component {
                    id: buttonItem
                    SceneActionDockButton {
                        objectName: entry.controlKey
                        label: entry.label
                        icon: entry.icon
                        buttonStyle: entry.buttonStyle
                        pressedAction: () => dock.dockModel.press(entry.key)
                    }
                }
            }
        }
    }
}
