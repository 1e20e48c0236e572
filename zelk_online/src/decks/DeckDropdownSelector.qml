import QtQuick
import QtQuick.Controls
import ZelkOnline

// The card pool's compact drop-down: a pill button opening a menu of options
// under itself. A second click on the button closes the menu unchosen.
SameElementClickRegion {
    id: selector

    property string label: ""
    // Before scaling: 124 for the format, 142 for the sort order.
    property real baseWidth: 124
    // Each option: {value, label, key}.
    property var options: []
    property real pageScale: 1
    property bool hovered: false
    signal selected(var value)

    readonly property real c: pageScale * 0.95
    readonly property real mix: primaryPressed ? 0.18 : (hovered ? 0.10 : 0)

    width: baseWidth * c
    height: face.implicitHeight
    onTap: menu.opened ? menu.close() : menu.open()

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: selector.hovered = hovered
    }

    Rectangle {
        id: face
        anchors.fill: parent
        implicitHeight: faceLabel.implicitHeight + 16 * selector.c
        radius: height / 2
        border.width: 1
        border.color: Qt.rgba(ZelkTheme.primary.r, ZelkTheme.primary.g, ZelkTheme.primary.b, 0.38)
        color: Qt.tint(ZelkTheme.primaryContainer,
                       Qt.rgba(ZelkTheme.primary.r, ZelkTheme.primary.g, ZelkTheme.primary.b, selector.mix))
        Behavior on color { ColorAnimation { duration: DeckBuilderLayout.animationMs; easing.type: Easing.OutCubic } }

        AppText {
            id: faceLabel
            objectName: selector.objectName + "-label"
            anchors.left: parent.left
            anchors.leftMargin: 12 * selector.c
            anchors.right: arrow.left
            anchors.rightMargin: 4 * selector.c
            anchors.verticalCenter: parent.verticalCenter
            label: selector.label
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 14
            font.weight: 800
            color: ZelkTheme.onPrimaryContainer
        }
        Text {
            id: arrow
            anchors.right: parent.right
            anchors.rightMargin: 12 * selector.c
            anchors.verticalCenter: parent.verticalCenter
            text: "▾"
            font.pixelSize: 20 * selector.c
            color: ZelkTheme.onPrimaryContainer
        }
    }

    Popup {
        id: menu
        // The button's own presses toggle the menu; everything else outside closes it.
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnReleaseOutsideParent
        x: (selector.width - width) / 2
        y: selector.height + 6 * selector.c
        width: selector.width
        padding: 0
        background: Rectangle {
            objectName: selector.objectName + "-menu"
            radius: 10 * selector.c
            color: ZelkTheme.surfaceContainerHigh
            border.color: ZelkTheme.outlineVariant
        }
        contentItem: Column {
            width: menu.width
            Repeater {
                model: selector.options
                delegate: ReleaseActionInkWell {
                    required property var modelData
                    objectName: modelData.key
                    width: menu.width
                    height: 44 * selector.c
                    tapAction: function() {
                        menu.close()
                        selector.selected(modelData.value)
                    }
                    AppText {
                        anchors.fill: parent
                        anchors.leftMargin: 12 * selector.c
                        anchors.rightMargin: 12 * selector.c
                        verticalAlignment: Text.AlignVCenter
                        label: modelData.label
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 14
                        font.weight: 700
                        color: ZelkTheme.onSurface
                    }
                }
            }
        }
    }
}
