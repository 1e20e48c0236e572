import QtQuick
import QtQuick.Controls
import ZelkOnline

// The full leaderboard of ranked play: format, scope, the board with the
// player's own row pinned in view, and the notice of a stale or failed board.
Item {
    id: screen

    property QtObject client: null
    // "standard" or "extra".
    property string initialFormat: "standard"
    readonly property RankScreenController controller: rank

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    RankScreenController {
        id: rank
        client: screen.client
        initialFormat: screen.initialFormat
        Component.onCompleted: start()
        onLeaderSearchFocusRequested: if (selectorLoader.item) selectorLoader.item.requestFocus()
    }

    ProfilePublicDialogOpener {
        id: profileOpener
        client: screen.client
    }

    Column {
        id: rankTop
        width: parent.width
        spacing: 14
        // Over the board: the leader search's options hang down across its rows.
        z: 1

        Text {
            objectName: "rank-title"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: screen.tr("Leaderboard")
            color: ZelkTheme.onSurface
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 28
            font.weight: 900
        }

        Row {
            width: parent.width
            height: 64
            spacing: 10
            Repeater {
                model: [{ format: "standard", label: "Standard" }, { format: "extra", label: "Extra" }]
                delegate: ZelkButton {
                    required property var modelData
                    objectName: "rank-format-" + modelData.format
                    releaseActionId: objectName
                    width: (rankTop.width - 10) / 2
                    height: 64
                    kind: rank.format === modelData.format ? ZelkButton.Kind.Filled : ZelkButton.Kind.Outlined
                    text: screen.tr(modelData.label)
                    pressedAction: function() { rank.selectFormat(modelData.format) }
                }
            }
        }

        Row {
            objectName: "rank-desktop-scope-controls"
            width: parent.width
            height: 44
            spacing: 8
            z: 5
            Repeater {
                model: [{ scope: "global", label: "Global" }, { scope: "leader", label: "By leader" }]
                delegate: ZelkButton {
                    required property var modelData
                    objectName: "rank-scope-" + modelData.scope
                    releaseActionId: objectName
                    width: 126
                    height: 44
                    kind: rank.scope === modelData.scope ? ZelkButton.Kind.Filled : ZelkButton.Kind.Outlined
                    text: screen.tr(modelData.label)
                    pressedAction: function() { rank.selectScope(modelData.scope) }
                }
            }
            Item { width: 6; height: 1 }
            Loader {
                id: selectorLoader
                width: Math.max(0, parent.width - 2 * 126 - 8 - 14 - 8)
                height: 44
                active: rank.scope === "leader"
                // The root by way of the column: the selector's own `screen` hides the root's id.
                sourceComponent: RankLeaderSelector { screen: rank; focusArea: rankTop.parent }
            }
        }

        Rectangle {
            objectName: "rank-network-notice"
            visible: rank.hasError
            width: parent.width
            height: visible ? 52 : 0
            radius: 10
            color: ZelkTheme.surfaceContainerHighest
            border.color: ZelkTheme.outlineVariant
            Row {
                anchors.centerIn: parent
                spacing: 8
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "☁̸"
                    color: ZelkTheme.onSurfaceVariant
                    font.pixelSize: 18
                }
                ZelkButton {
                    objectName: "rank-network-retry"
                    releaseActionId: objectName
                    kind: ZelkButton.Kind.Text
                    text: screen.tr("Retry")
                    pressedAction: rank.loading ? null : function() { rank.retry() }
                }
            }
        }
    }

    Item {
        id: area
        objectName: "rank-list-area"
        y: rankTop.height + 14 + (rank.hasError ? 10 : 0)
        width: parent.width
        height: Math.max(0, screen.height - y)
        clip: true

        ListView {
            id: list
            objectName: "rank-leaderboard"
            anchors.fill: parent
            model: rank.rows
            boundsBehavior: Flickable.StopAtBounds
            footer: Item { width: 1; height: rank.hasOwnEntry ? 82 : 0 }
            ScrollBar.vertical: ScrollBar {}
            delegate: Item {
                id: slot
                required property var modelData
                required property int index
                readonly property bool ownSlot: rank.hasOwnEntry && index === rank.ownIndex
                width: list.width
                height: 83

                RankLeaderboardRow {
                    objectName: "rank-row-" + slot.index
                    visible: !slot.ownSlot
                    width: parent.width
                    entry: slot.modelData
                    releaseActionId: objectName
                    tapAction: function() {
                        profileOpener.open(slot.modelData.accountId, slot.modelData.username, slot.modelData.countryCode)
                    }
                }
                Rectangle {
                    objectName: "rank-divider-" + slot.index
                    y: 82
                    width: parent.width
                    height: 1
                    color: slot.ownSlot ? "transparent"
                                        : Qt.rgba(ZelkTheme.outlineVariant.r, ZelkTheme.outlineVariant.g,
                                                  ZelkTheme.outlineVariant.b, 0.55)
                }
            }
        }

        Text {
            objectName: "rank-leaderboard-empty"
            anchors.centerIn: parent
            visible: !rank.loading && rank.rows.length === 0
            textFormat: Text.PlainText
            text: screen.tr(rank.emptyText)
            color: ZelkTheme.onSurfaceVariant
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 16
            font.weight: 700
        }

        RankLeaderboardRow {
            objectName: "rank-self-entry-pinned"
            visible: rank.hasOwnEntry
            width: area.width
            y: rank.ownIndex >= -1 ? rank.pinnedRowTop(list.contentY - list.originY, area.height, Screen.devicePixelRatio) : 0
            entry: rank.ownRow
            releaseActionId: "rank-self-entry-pinned"
            tapAction: function() { profileOpener.open(rank.ownRow.accountId, rank.ownRow.username, rank.ownRow.countryCode) }
        }

        BusyIndicator {
            objectName: "rank-loading"
            anchors.centerIn: parent
            running: visible && TickerMode.tickersOn
            visible: rank.loading
        }
    }
}
