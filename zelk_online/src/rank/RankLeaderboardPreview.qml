import QtQuick
import ZelkOnline

// The lobby's leaderboard preview: as many rows of the global board as fit,
// the player's own rows, and the footer that opens the full rank screen. Every
// length is in design units of a panel 700 wide.
Item {
    id: preview

    required property LobbySidePanelsModel panels
    property var openEntry: null
    property var openFullLeaderboard: null
    // Read again whenever the board or the own rows change, not only the size.
    readonly property var fit: panels.revision >= 0 ? panels.leaderboardFit(width, height) : ({})
    readonly property real s: fit.scale
    readonly property var shownRows: panels.boardRows.slice(0, fit.shown)
    readonly property color dividerColor: Qt.rgba(ZelkTheme.outlineVariant.r, ZelkTheme.outlineVariant.g,
                                                  ZelkTheme.outlineVariant.b, 0.55)

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    Rectangle {
        objectName: "battle-rank-preview"
        width: preview.width
        height: preview.fit.panelHeight
        anchors.centerIn: parent
        radius: 6
        color: "transparent"
        border.color: ZelkTheme.outlineVariant
        clip: true

        Column {
            objectName: "battle-leaderboard-preview-" + preview.panels.boardFormat
            width: parent.width

            Rectangle {
                width: parent.width
                height: 60 * preview.s - preview.s
                color: ZelkTheme.surfaceContainerHighest
                Text {
                    objectName: "battle-leaderboard-title"
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: preview.tr("Leaderboard")
                    color: ZelkTheme.onSurface
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: Math.max(1, 22 * preview.s)
                    font.weight: 900
                }
            }
            Rectangle { width: parent.width; height: preview.s; color: ZelkTheme.outlineVariant }

            Repeater {
                model: preview.shownRows
                delegate: Column {
                    required property var modelData
                    required property int index
                    width: preview.width
                    Rectangle {
                        visible: index > 0
                        width: parent.width
                        height: preview.s
                        color: preview.dividerColor
                    }
                    RankLeaderboardRow {
                        objectName: "battle-leaderboard-row-" + index
                        width: parent.width
                        unit: preview.s * 1.15
                        fontSize: 14 * preview.s * 1.15
                        entry: modelData
                        releaseActionId: objectName
                        tapAction: function() { if (preview.openEntry) preview.openEntry(modelData) }
                    }
                }
            }

            Repeater {
                model: preview.fit.ownRows
                delegate: Column {
                    required property var modelData
                    required property int index
                    width: preview.width
                    Rectangle {
                        width: parent.width
                        height: preview.s
                        color: index === 0 ? ZelkTheme.outlineVariant : preview.dividerColor
                    }
                    RankLeaderboardRow {
                        objectName: "battle-leaderboard-own-" + index
                        width: parent.width
                        unit: preview.s * 1.15
                        fontSize: 14 * preview.s * 1.15
                        entry: modelData
                        releaseActionId: "battle-leaderboard-own-" + index
                        tapAction: function() { if (preview.openEntry) preview.openEntry(modelData) }
                    }
                }
            }

            Rectangle { width: parent.width; height: preview.s; color: ZelkTheme.outlineVariant }
            ReleaseActionInkWell {
                objectName: "battle-open-full-leaderboard"
                releaseActionId: objectName
                width: parent.width
                height: 49 * preview.s - preview.s
                borderRadius: 0
                tapAction: function() { if (preview.openFullLeaderboard) preview.openFullLeaderboard() }
                Rectangle {
                    anchors.fill: parent
                    color: ZelkTheme.surfaceContainerHighest
                    Text {
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: preview.tr("View full leaderboard")
                        color: ZelkTheme.onSurface
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: Math.max(1, 14 * preview.s)
                        font.weight: 900
                    }
                }
            }
        }
    }
}
