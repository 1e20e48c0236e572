import QtQuick
import QtQuick.Controls
import ZelkOnline

// A cost or count selector: the drop-down of the offered options on the
// left, the button that answers with the picked one on the right (5 : 6).
Item {
    id: root

    property SceneActionDockModel dockModel: null
    property string itemKey
    property string selectorKey
    property string buttonKey
    property string label
    property string icon
    property var options: []
    property string selectedId
    property bool canSubmit: false

    readonly property real share: Math.max(0, width - 8) / 11

    Rectangle {
        id: box
        width: root.share * 5
        height: parent.height
        radius: 8
        color: "transparent"
        border.color: Qt.rgba(ZelkTheme.outlineVariant.r, ZelkTheme.outlineVariant.g, ZelkTheme.outlineVariant.b, 0.72)

        ComboBox {
            objectName: root.selectorKey
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            model: root.options
            textRole: "label"
            valueRole: "id"
            currentIndex: root.options.findIndex(option => option.id === root.selectedId)
            onActivated: index => {
                const picked = root.options[index]
                if (picked && picked.id) root.dockModel.selectOption(root.itemKey, picked.id)
            }
            delegate: ItemDelegate {
                required property var modelData
                width: ListView.view ? ListView.view.width : 0
                contentItem: Text {
                    text: modelData.label
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: ZelkTheme.onSurface
                }
            }
        }
    }

    SceneActionDockButton {
        objectName: root.buttonKey
        x: box.width + 8
        width: root.share * 6
        height: parent.height
        label: root.label
        icon: root.icon
        enabled: root.canSubmit
        pressedAction: () => root.dockModel.press(root.itemKey)
    }
}
