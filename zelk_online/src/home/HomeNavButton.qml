import QtQuick
import QtQuick.Controls.impl
import ZelkOnline

// A square rail entry: its icon over its label, tinted while selected,
// hovered or pressed; it acts only when the press and the release land on it.
Item {
    id: button

    property url iconSource
    property real iconSize: 50
    property real iconSlotWidth: iconSize
    property real iconSlotHeight: iconSize
    property string label
    property bool selected: false
    property int badgeCount: 0
    property bool hovered: false
    property bool pressed: false

    signal clicked()

    height: width

    readonly property color foreground: {
        ZelkTheme.onSurface
        return HomeRail.buttonForeground(selected, hovered, pressed)
    }

    Rectangle {
        id: surface
        objectName: "home-nav-surface"
        anchors.fill: parent
        radius: 8
        color: {
            ZelkTheme.primary
            return HomeRail.buttonBackground(button.selected, button.hovered, button.pressed)
        }
        border.width: 1
        border.color: {
            ZelkTheme.primary
            return HomeRail.buttonBorder(button.selected, button.hovered, button.pressed)
        }

        Behavior on color { ColorAnimation { duration: 180; easing.type: Easing.OutCubic } }
        Behavior on border.color { ColorAnimation { duration: 180; easing.type: Easing.OutCubic } }
    }

    Column {
        anchors.centerIn: parent
        width: parent.width

        Item {
            id: iconSlot
            anchors.horizontalCenter: parent.horizontalCenter
            width: button.iconSlotWidth
            height: button.iconSlotHeight

            IconImage {
                id: icon
                anchors.centerIn: parent
                width: button.iconSize
                height: button.iconSize
                sourceSize: Qt.size(button.iconSize * 2, button.iconSize * 2)
                source: button.iconSource
                color: button.foreground

                Behavior on color { ColorAnimation { duration: 180; easing.type: Easing.OutCubic } }
            }

            Rectangle {
                objectName: "admin-new-report-badge"
                readonly property string count: HomeRail.badgeText(button.badgeCount)
                visible: count.length > 0
                height: 20
                width: Math.max(20, badgeText.implicitWidth + 10)
                radius: 99
                color: "#FF5252"
                x: icon.x + icon.width + 10 - width
                y: icon.y - 7

                Text {
                    id: badgeText
                    objectName: "admin-new-report-badge-text"
                    anchors.centerIn: parent
                    text: parent.count
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 10
                    font.weight: 900
                }
            }
        }

        AppText {
            objectName: "home-nav-label"
            width: parent.width - 8
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            label: button.label
            color: button.foreground
            font.pixelSize: 20
            font.weight: 800
            maximumLineCount: 1
            elide: Text.ElideRight

            Behavior on color { ColorAnimation { duration: 180; easing.type: Easing.OutCubic } }
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: {
            button.hovered = hovered
            if (!hovered)
                button.pressed = false
        }
    }

    SameElementClickRegion {
        id: region
        anchors.fill: parent
        onTap: button.clicked()
        onPrimaryPressedChanged: button.pressed = primaryPressed
    }
}
