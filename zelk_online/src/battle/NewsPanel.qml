import QtQuick
import QtQuick.Controls
import ZelkOnline

// The full news feed: posts grouped by day, newest first, older pages as the
// player scrolls, and for news managers "New post". Shown in the lobby's news window.
Rectangle {
    id: panel

    required property var dialogHost
    property QtObject client: null
    property var dialogs: null

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    // The post id is read once, after the first frame.
    function start(initialPostId) {
        controller.initialPostId = initialPostId
        Qt.callLater(controller.openInitialPost)
    }
    function openPost(newsId) {
        if (panel.dialogs) panel.dialogs.openArticle(newsId, controller.canManageNews, panel.deletePost)
    }
    function deletePost(post, done) {
        panel.dialogs.confirmDelete(post.title, function(confirmed) {
            if (!confirmed) {
                done(false)
                return
            }
            const finished = function(id, deleted) {
                if (id !== post.id) return
                controller.deleteFinished.disconnect(finished)
                done(deleted)
            }
            controller.deleteFinished.connect(finished)
            controller.deletePost(post.id)
        })
    }

    objectName: "news-panel"
    radius: 12
    color: ZelkTheme.surface
    clip: true

    NewsPanelController {
        id: controller
        client: panel.client
        onOpenPostRequested: function(id) { panel.openPost(id) }
        onChanged: Qt.callLater(panel.checkFill)
    }

    function checkFill() {
        if (feed.visible && feed.height > 0) controller.contentLaidOut(feed.contentHeight - feed.height)
    }

    Item {
        id: header
        width: parent.width
        height: 70
        // Centred, unless the managers' button needs the room: then it stands left of the button.
        Label {
            objectName: "news-title"
            readonly property real rightLimit: createButton.visible ? createButton.x - 16 : parent.width - 20
            x: Math.max(20, Math.min((parent.width - width) / 2, rightLimit - width))
            width: Math.min(implicitWidth, Math.max(0, rightLimit - 20))
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            text: panel.tr("News")
            color: ZelkTheme.onSurface
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 24
            font.weight: 900
        }
        ZelkButton {
            id: createButton
            objectName: "news-create"
            releaseActionId: objectName
            visible: controller.canManageNews
            enabled: !controller.deleting
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            iconSource: "qrc:/ZelkOnline/resources/assets/ui/news/add.svg"
            text: panel.tr("New post")
            pressedAction: function() { panel.dialogs.openEditor("") }
        }
    }

    Rectangle {
        id: divider
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: ZelkTheme.outlineVariant
    }

    Label {
        objectName: "news-empty"
        anchors.centerIn: feed
        visible: controller.empty
        text: panel.tr("No news yet.")
        color: ZelkTheme.onSurfaceVariant
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 16
    }

    ListView {
        id: feed
        objectName: "news-list"
        visible: !controller.empty
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        topMargin: 24
        bottomMargin: 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        model: controller.days
        onContentYChanged: controller.scrolled(contentHeight - contentY - height)
        onContentHeightChanged: Qt.callLater(panel.checkFill)
        onHeightChanged: Qt.callLater(panel.checkFill)

        delegate: Column {
            id: day
            required property var modelData
            required property int index
            x: 24
            width: feed.width - 48
            bottomPadding: index < feed.count - 1 ? 38 : 0
            spacing: 11

            Row {
                width: parent.width
                spacing: 12
                Label {
                    id: heading
                    objectName: "news-day-heading-" + day.index
                    text: day.modelData.heading
                    color: ZelkTheme.onSurfaceVariant
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: 14
                    font.weight: 700
                    font.letterSpacing: 1.4
                }
                Rectangle {
                    anchors.verticalCenter: heading.verticalCenter
                    width: parent.width - heading.width - 12
                    height: 1
                    color: ZelkTheme.outlineVariant
                }
            }

            Column {
                width: parent.width
                spacing: 14
                Repeater {
                    model: day.modelData.posts
                    delegate: NewsFeedTile {
                        required property var modelData
                        width: parent.width
                        post: modelData
                        client: panel.client
                        onOpened: panel.openPost(modelData.id)
                    }
                }
            }
        }

        footer: Item {
            width: feed.width
            height: controller.hasNextCursor ? 54 : 0
            visible: controller.hasNextCursor
            BusyIndicator {
                objectName: "news-list-loading"
                anchors.centerIn: parent
                width: 20
                height: 20
                running: visible && TickerMode.tickersOn
                visible: controller.loadingMore
            }
            Label {
                objectName: "news-list-older"
                anchors.centerIn: parent
                visible: !controller.loadingMore
                text: panel.tr("Scroll for older news")
                color: ZelkTheme.onSurfaceVariant
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 14
            }
        }
    }
}
