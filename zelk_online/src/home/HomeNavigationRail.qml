import QtQuick
import QtQuick.Controls
import ZelkOnline

// The fixed column at the left of the home screen: one square button per
// page, the administrators' badge, and the product name and version when the
// window is tall enough. The rail keeps no selection of its own. A window too low
// for full-width squares gets smaller ones, so that every entry stays in view;
// only below the smallest size does the column scroll, with its scroll bar shown.
Rectangle {
    id: rail

    property int selectedTab: 2
    property bool showAdmin: false
    property int badgeCount: 0

    signal tabChosen(int tab)

    readonly property string navigationIcons: "qrc:/ZelkOnline/resources/assets/ui/navigation/"
    readonly property var entries: {
        const all = [
            { tab: 0, label: "?", icon: "help.svg", size: 50, slotWidth: 50, slotHeight: 50, key: "help" },
            { tab: 1, label: "Decks", icon: "decks.svg", size: 50, slotWidth: 50, slotHeight: 50, key: "decks" },
            { tab: 2, label: "Battle", icon: "battle_crossed_cutlasses.png", size: 70, slotWidth: 70, slotHeight: 65,
              key: "battle" },
            { tab: 3, label: "Friends", icon: "friends.svg", size: 58, slotWidth: 58, slotHeight: 58, key: "friends" },
            { tab: 4, label: "Data", icon: "data.svg", size: 48, slotWidth: 48, slotHeight: 48, key: "data" }
        ]
        if (showAdmin)
            all.push({ tab: 5, label: "Admin", icon: "admin.svg", size: 48, slotWidth: 48, slotHeight: 48, key: "admin" })
        return all
    }
    readonly property real innerWidth: width - 2 * HomeRail.padding
    readonly property real innerHeight: height - 2 * HomeRail.padding
    readonly property bool headerShown: HomeRail.showsHeader(innerHeight, innerWidth, entries.length)
    readonly property real buttonSide: HomeRail.buttonSide(innerHeight, innerWidth, entries.length)

    width: HomeRail.width
    color: ZelkTheme.surfaceContainerLowest

    Column {
        objectName: "home-rail-header"
        visible: rail.headerShown
        y: HomeRail.padding + 4
        width: rail.width

        Repeater {
            model: ["ZELK", "Online"]

            Text {
                required property string modelData
                width: rail.width
                height: 30
                text: modelData
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 30
                font.weight: 900
                lineHeight: 1.0
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                color: ZelkTheme.onSurface
            }
        }

        Text {
            objectName: "home-app-version"
            width: rail.width
            text: HomeRail.versionLabel
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            // Qt sizes fonts in whole pixels: 14.2 rounds to 14.
            font.pixelSize: 14
            font.weight: 700
            lineHeight: 1.0
            color: ZelkTheme.onSurfaceVariant
        }
    }

    Flickable {
        id: scroller
        x: HomeRail.padding
        y: HomeRail.padding
        width: rail.innerWidth
        height: rail.innerHeight
        contentWidth: width
        contentHeight: Math.max(height, buttons.implicitHeight)
        // Squares shrunk to fit exactly may sum to a hair above the height.
        interactive: buttons.implicitHeight > height + 0.5
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {
            objectName: "home-rail-scroll-bar"
            policy: scroller.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Column {
            id: buttons
            width: scroller.width
            y: Math.max(0, (scroller.height - implicitHeight) / 2)
            spacing: HomeRail.gap

            Repeater {
                model: rail.entries

                HomeNavButton {
                    required property var modelData
                    objectName: "home-nav-" + modelData.key
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: rail.buttonSide
                    label: modelData.label
                    iconSource: rail.navigationIcons + modelData.icon
                    iconSize: modelData.size
                    iconSlotWidth: modelData.slotWidth
                    iconSlotHeight: modelData.slotHeight
                    badgeCount: modelData.tab === 5 ? rail.badgeCount : 0
                    selected: rail.selectedTab === modelData.tab
                    onClicked: rail.tabChosen(modelData.tab)
                }
            }
        }
    }
}
