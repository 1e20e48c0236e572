import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import ZelkOnline

// The standard frame of a dialog: a raised rounded surface with an optional
// centred title, the content and a centred row of actions that wraps onto
// further centred runs when the actions are wider than the panel.
Pane {
    id: panel

    property string title: ""
    property alias content: contentSlot.data
    property list<Item> actions
    property real minimumWidth: 280
    property real maximumWidth: 560
    property var contentInsets: [24, 12, 24, 20]
    property var actionInsets: [20, 0, 20, 18]

    padding: 0
    Material.elevation: 6
    Material.background: ZelkTheme.surfaceContainerHigh
    readonly property real naturalWidth: Math.max(titleLabel.implicitWidth + contentInsets[0] + contentInsets[2],
                                                  contentSlot.childrenRect.width + contentInsets[0] + contentInsets[2],
                                                  actionRow.implicitWidth + actionInsets[0] + actionInsets[2])
    width: Math.max(minimumWidth, Math.min(maximumWidth, naturalWidth))
    background: Rectangle {
        color: ZelkTheme.surfaceContainerHigh
        radius: 16
    }

    Column {
        id: column
        width: parent.width
        topPadding: panel.title.length > 0 ? 20 : 0

        Label {
            id: titleLabel
            objectName: "overlay-panel-title"
            visible: panel.title.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            leftPadding: panel.contentInsets[0]
            rightPadding: panel.contentInsets[2]
            textFormat: Text.PlainText
            text: panel.title
            color: ZelkTheme.onSurface
            font.pixelSize: 22
            font.weight: Font.Bold
        }

        Item {
            width: parent.width
            height: contentSlot.childrenRect.height + panel.contentInsets[1] + panel.contentInsets[3]
            Item {
                id: contentSlot
                x: panel.contentInsets[0]
                y: panel.contentInsets[1]
                width: parent.width - panel.contentInsets[0] - panel.contentInsets[2]
                height: childrenRect.height
            }
        }

        Item {
            visible: panel.actions.length > 0
            width: parent.width
            height: visible ? actionRow.height + panel.actionInsets[1] + panel.actionInsets[3] : 0
            CenteredWrapRow {
                id: actionRow
                objectName: "overlay-panel-actions"
                x: panel.actionInsets[0]
                y: panel.actionInsets[1]
                width: parent.width - panel.actionInsets[0] - panel.actionInsets[2]
                height: implicitHeight
                spacing: 8
                runSpacing: 8
                data: panel.actions
            }
        }
    }
}
