import QtQuick
import QtQuick.Controls
import ZelkOnline

// The lobby's small news box, drawn at a design width of 700 units scaled to its width:
// a header, the newest posts that fit, and "View all news".
Rectangle {
    id: preview

    property QtObject client: null
    // The height offered to the preview; negative for unbounded.
    property real offeredHeight: -1
    signal openPost(string newsId)
    signal viewAll()
    readonly property real s: model.scale

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "battle-news-preview"
    color: "transparent"
    border.width: 1
    border.color: ZelkTheme.outlineVariant
    radius: 6 * s
    clip: true
    implicitHeight: content.implicitHeight

    BattleNewsPreviewModel {
        id: model
        client: preview.client
        width: preview.width
        offeredHeight: preview.offeredHeight
    }

    Column {
        id: content
        width: parent.width

        Rectangle {
            width: parent.width
            height: 59 * preview.s
            color: ZelkTheme.surfaceContainerHighest
            Label {
                anchors.centerIn: parent
                text: preview.tr("News")
                color: ZelkTheme.onSurface
                font.family: ZelkTheme.fontFamily
                font.pixelSize: Math.max(1, 22 * preview.s)
                font.weight: 900
            }
        }
        Rectangle { width: parent.width; height: Math.max(1, preview.s); color: ZelkTheme.outlineVariant }

        Item {
            objectName: "battle-news-empty"
            visible: model.items.length === 0
            width: parent.width
            height: visible ? 110 * preview.s : 0
            Label {
                anchors.centerIn: parent
                text: preview.tr("No news yet.")
                color: ZelkTheme.onSurfaceVariant
                font.family: ZelkTheme.fontFamily
                font.pixelSize: Math.max(1, 14 * preview.s)
            }
        }

        Repeater {
            model: model.items
            delegate: Column {
                id: entry
                required property var modelData
                required property int index
                width: content.width
                Rectangle {
                    visible: entry.index > 0
                    width: parent.width
                    height: Math.max(1, preview.s)
                    color: ZelkTheme.outlineVariant
                }
                NewsLobbyPreviewItem {
                    width: parent.width
                    height: entry.modelData.height * preview.s
                    post: entry.modelData
                    s: preview.s
                    client: preview.client
                    onOpened: preview.openPost(entry.modelData.id)
                }
            }
        }

        Rectangle { width: parent.width; height: Math.max(1, preview.s); color: ZelkTheme.outlineVariant }
        Rectangle {
            width: parent.width
            height: 48 * preview.s
            color: ZelkTheme.surfaceContainerHighest
            ReleaseActionInkWell {
                objectName: "battle-view-all-news"
                releaseActionId: objectName
                anchors.fill: parent
                // It fills its row: the label centred in it must not size it.
                implicitWidth: 0
                implicitHeight: 0
                tapAction: function() { preview.viewAll() }
                Label {
                    anchors.centerIn: parent
                    text: preview.tr("View all news")
                    color: ZelkTheme.onSurface
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: Math.max(1, 14 * preview.s)
                    font.weight: 900
                }
            }
        }
    }
}
