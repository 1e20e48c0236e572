import QtQuick
import ZelkOnline

// Opens the news dialogs over the window: an article (from the news window or
// from the lobby), the editor and the delete confirmation.
Item {
    id: dialogs

    property QtObject client: null
    // The lobby's window size: 40 % of the window's width by its height less 48 px.
    readonly property real windowWidth: Math.max(0, (Window.window ? Window.window.width : 0) * 0.4)
    readonly property real windowHeight: Math.max(0, (Window.window ? Window.window.height : 0) - 48)

    NewsArticleOpener {
        id: opener
        client: dialogs.client
        onFound: function(newsId) { dialogs.openArticle(newsId, opener.canManageNews(), null) }
    }

    NewsPanelController {
        id: deleter
        client: dialogs.client
    }

    Component { id: articleComponent; NewsArticleDialog {} }
    Component { id: editorComponent; NewsEditorDialog {} }
    Component { id: deleteComponent; NewsDeleteDialog {} }

    // From the lobby: looks the post up (reading the first page if needed) first.
    function showBattleNewsArticle(newsId) { opener.open(newsId) }

    // `deleteAction(post, done)` deletes after asking; none: this module's own.
    function openArticle(newsId, canManageNews, deleteAction) {
        const result = ZelkOverlayDialogs.open(dialogs, articleComponent)
        if (!result) return null
        const article = result.host.dialogItem
        article.client = dialogs.client
        article.newsId = newsId
        article.canManageNews = canManageNews
        article.dialogs = dialogs
        article.deleteAction = deleteAction || dialogs.deleteOwn
        article.width = Qt.binding(function() { return dialogs.windowWidth })
        article.height = Qt.binding(function() { return dialogs.windowHeight })
        return result
    }

    function openEditor(newsId, onClosed) {
        const result = ZelkOverlayDialogs.open(dialogs, editorComponent)
        if (!result) return null
        const editor = result.host.dialogItem
        editor.client = dialogs.client
        editor.dialogs = dialogs
        editor.newsId = newsId || ""
        if (onClosed) result.finished.connect(onClosed)
        return result
    }

    function confirmDelete(title, answer) {
        const result = ZelkOverlayDialogs.open(dialogs, deleteComponent)
        if (!result) {
            answer(false)
            return
        }
        result.host.dialogItem.postTitle = title
        result.finished.connect(function(value) { answer(value === true) })
    }

    // Asks, then deletes through the client; `done(deleted)`.
    function deleteOwn(post, done) {
        dialogs.confirmDelete(post.title, function(confirmed) {
            if (!confirmed) {
                done(false)
                return
            }
            const finished = function(id, deleted) {
                if (id !== post.id) return
                deleter.deleteFinished.disconnect(finished)
                done(deleted)
            }
            deleter.deleteFinished.connect(finished)
            deleter.deletePost(post.id)
        })
    }

    Component { id: linkComponent; SocialOpenLinkDialog {} }

    // A link of a news body: opened in the browser only after the player agreed.
    function confirmLink(link) {
        const result = ZelkOverlayDialogs.open(dialogs, linkComponent)
        if (!result) return
        result.host.dialogItem.link = link
        result.finished.connect(function(answer) { if (answer === true) Qt.openUrlExternally(link) })
    }
}
