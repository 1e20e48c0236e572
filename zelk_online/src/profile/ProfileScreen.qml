import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import ZelkOnline

// The player's own profile page: the ranked header, then the activity area
// with the selected tab's content beside the column of tab buttons. Every
// tab's content is kept once made, so its scroll stays while another tab shows.
Item {
    id: page

    // The lobby's client (or anything that leads to the ranked reads).
    property QtObject client: null
    // The online client and the account gate behind the account tab.
    property QtObject onlineClient: null
    property QtObject accountGate: null
    // The lobby's match history panel and the settings page; none: the tab's fallback.
    property Component historyPanel: null
    property Component personalizationPanel: null
    readonly property ProfileScreenModel model: profile

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "profile-page"

    ProfileScreenModel {
        id: profile
        client: page.client
    }

    RankedProfileHeader {
        id: header
        elementKey: "profile-header"
        width: parent.width
        sizeScale: 1
        publicName: profile.publicName
        countryCode: profile.countryCode
        portraitCardId: profile.portraitCardId
        portraitCardSet: profile.portraitCardSet
        portraitCardName: profile.portraitCardName
        hasRating: profile.hasRating
        bounty: profile.bounty
        ratingFormat: profile.ratingFormat
    }

    Item {
        id: area
        objectName: "profile-activity-area"
        y: header.height + 20
        width: parent.width
        height: Math.max(0, parent.height - y)

        Item {
            id: tabContent
            width: Math.max(0, area.width - 18 - tabColumn.width)
            height: area.height

            Item {
                anchors.fill: parent
                visible: profile.selectedTab === "history"

                Loader {
                    objectName: "profile-history-width"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: parent.width * 0.675
                    height: parent.height
                    active: page.historyPanel !== null
                    sourceComponent: page.historyPanel
                }
                Text {
                    objectName: "profile-no-history"
                    anchors.centerIn: parent
                    visible: page.historyPanel === null
                    textFormat: Text.PlainText
                    text: page.tr(profile.emptyHistoryText)
                    color: ZelkTheme.onSurfaceVariant
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 18
                }
            }

            ProfileStatsView {
                objectName: "profile-stats"
                anchors.fill: parent
                visible: profile.selectedTab === "stats"
                stats: profile.stats
                publicView: false
            }

            Loader {
                objectName: "profile-personalization"
                anchors.fill: parent
                visible: profile.selectedTab === "personalization"
                active: page.personalizationPanel !== null
                sourceComponent: page.personalizationPanel
            }

            Flickable {
                id: accountHolder
                objectName: profile.accountScrolls(height) ? "profile-account-scroll" : "profile-account"
                anchors.fill: parent
                visible: profile.selectedTab === "account"
                interactive: profile.accountScrolls(height)
                clip: interactive
                contentWidth: width
                contentHeight: interactive ? Math.max(height, accountPanel.implicitHeight) : height
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: accountHolder.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

                ProfileAccountPanel {
                    id: accountPanel
                    objectName: "profile-account-panel"
                    x: (accountHolder.width - width) / 2
                    width: Math.min(920, accountHolder.width)
                    height: implicitHeight
                    onlineClient: page.onlineClient
                    accountGate: page.accountGate
                }
            }
        }

        // 104 wide, or as wide as the longest label needs at its full size: a longer translation
        // ("Personnalisation") widens the column rather than drawing its label smaller.
        ColumnLayout {
            id: tabColumn
            objectName: "profile-tab-column"
            x: area.width - width
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(104, implicitWidth)
            spacing: 10

            Repeater {
                model: profile.tabs
                delegate: ProfileScreenTabButton {
                    required property var modelData
                    objectName: modelData.key
                    Layout.fillWidth: true
                    label: modelData.label
                    icon: modelData.icon
                    selected: profile.selectedTab === modelData.tab
                    pressedAction: function() { profile.selectTab(modelData.tab) }
                }
            }
        }
    }
}
