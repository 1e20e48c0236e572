import QtQuick
import QtQuick.Controls
import ZelkOnline

// One post in full, as the client holds it now: votes, edits and deletions show at once.
Rectangle {
    id: article

    required property var dialogHost
    property QtObject client: null
    property string newsId: ""
    property bool canManageNews: false
    property var dialogs: null
    property var deleteAction: null
    // The views below read the controller's post themselves, in the same binding as
    // `controller.available`, so that none reads a field of a post not yet there.
    readonly property var post: controller.post

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "news-article-" + newsId
    radius: 12
    readonly property real surfaceElevation: 24
    color: ZelkTheme.surface
    clip: true

    NewsArticleController {
        id: controller
        client: article.client
        newsId: article.newsId
        canManageNews: article.canManageNews
        onDeleteRequested: function(id) {
            article.deleteAction(controller.post, function(deleted) { controller.finishDelete(deleted) })
        }
        onCloseRequested: article.dialogHost.close(undefined)
    }

    Label {
        objectName: "news-article-unavailable"
        anchors.centerIn: parent
        visible: !controller.available
        text: article.tr("This news is no longer available.")
        color: ZelkTheme.onSurfaceVariant
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 16
    }

    Rectangle {
        id: header
        objectName: "news-article-header"
        visible: controller.available
        width: parent.width
        height: headerColumn.implicitHeight + 36
        color: ZelkTheme.surfaceContainerHighest

        Column {
            id: headerColumn
            x: 24
            y: 18
            width: parent.width - 48 - (article.canManageNews ? 96 : 0)
            spacing: 7
            Label {
                text: controller.available ? (controller.post.categoryTranslatable ? article.tr(controller.post.categoryLabel) : controller.post.categoryLabel) : ""
                color: ZelkTheme.onSurfaceVariant
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 12
                font.weight: 700
            }
            Label {
                objectName: "news-article-title"
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: controller.available ? controller.post.title : ""
                color: ZelkTheme.onSurface
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 28
                font.weight: 900
            }
        }

        Row {
            visible: article.canManageNews
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            ZelkButton {
                objectName: "news-article-edit"
                releaseActionId: objectName
                kind: ZelkButton.Kind.Icon
                tooltip: article.tr("Edit news")
                iconSource: "qrc:/ZelkOnline/resources/assets/ui/news/edit.svg"
                enabled: !controller.busy
                pressedAction: function() { article.dialogs.openEditor(article.newsId) }
            }
            ZelkButton {
                objectName: "news-article-delete"
                releaseActionId: objectName
                kind: ZelkButton.Kind.Icon
                color: ZelkTheme.error
                tooltip: article.tr("Delete news")
                iconSource: "qrc:/ZelkOnline/resources/assets/ui/news/delete.svg"
                enabled: !controller.busy
                pressedAction: function() { controller.startDelete() }
            }
        }
    }

    Flickable {
        id: bodyScroll
        visible: controller.available
        anchors.top: header.bottom
        anchors.bottom: footer.top
        width: parent.width
        contentHeight: bodyColumn.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: bodyColumn
            x: 24
            y: 24
            width: bodyScroll.width - 48
            spacing: 24
            NewsRemoteImage {
                objectName: "news-article-image"
                visible: controller.available && controller.post.hasImage
                width: parent.width
                height: width * 9 / 16
                client: article.client
                imageUrl: visible ? controller.post.imageUrl : ""
            }
            NewsRichTextView {
                width: parent.width
                body: controller.available ? controller.post.body : ""
                onLinkChosen: function(link) { article.dialogs.confirmLink(link) }
            }
        }
    }

    Rectangle {
        id: footer
        objectName: "news-article-footer"
        visible: controller.available
        anchors.bottom: parent.bottom
        width: parent.width
        height: 66
        color: ZelkTheme.surfaceContainerHighest

        Rectangle {
            id: voteBar
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            width: voteRow.implicitWidth
            height: 42
            radius: 6
            color: "transparent"
            border.width: 1
            border.color: ZelkTheme.outline

            Row {
                id: voteRow
                NewsVoteSegment {
                    objectName: "news-vote-like"
                    active: controller.available && controller.post.liked
                    icon: active ? "thumb-up-filled" : "thumb-up"
                    count: controller.available ? String(controller.post.likeCount) : ""
                    action: controller.busy ? null : function() { controller.vote("like") }
                }
                Rectangle { width: 1; height: 42; color: ZelkTheme.outline }
                NewsVoteSegment {
                    objectName: "news-vote-dislike"
                    active: controller.available && controller.post.disliked
                    icon: active ? "thumb-down-filled" : "thumb-down"
                    count: controller.available && article.canManageNews ? String(controller.post.dislikeCount) : ""
                    action: controller.busy ? null : function() { controller.vote("dislike") }
                }
            }
        }

        Label {
            objectName: "news-article-date"
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            text: controller.dateText
            color: ZelkTheme.onSurfaceVariant
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 13
        }
    }
}
