import QtQuick
import ZelkOnline

// A news body, read-only, as tall as its text. The document is built in C++
// from the body's operations; links go through the leave-the-game question.
TextEdit {
    id: view

    property string body: ""
    signal linkChosen(string link)

    objectName: "news-rich-text"
    readOnly: true
    selectByMouse: true
    activeFocusOnPress: false
    textFormat: TextEdit.RichText
    wrapMode: TextEdit.Wrap
    color: ZelkTheme.onSurface
    selectionColor: ZelkTheme.primary
    selectedTextColor: ZelkTheme.onPrimary
    font.family: "Arimo"
    font.pixelSize: 16
    height: contentHeight

    NewsRichTextBinder {
        id: binder
        textDocument: view.textDocument
        body: view.body
    }

    Component.onCompleted: binder.reload()

    HoverHandler { cursorShape: view.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor }
    onLinkActivated: function(link) { if (binder.isOpenableLink(link)) view.linkChosen(link) }
}
