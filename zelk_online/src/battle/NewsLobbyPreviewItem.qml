import QtQuick
import QtQuick.Controls
import ZelkOnline

// One post of the lobby's news box, in design units scaled by `s`.
Rectangle {
    id: item

    property var post: ({})
    property real s: 1
    property QtObject client: null
    readonly property color textColor: post.major ? ZelkTheme.onPrimaryContainer : ZelkTheme.onSurface
    readonly property color mutedColor: post.major ? Qt.rgba(ZelkTheme.onPrimaryContainer.r, ZelkTheme.onPrimaryContainer.g,
                                                            ZelkTheme.onPrimaryContainer.b, 0.78)
                                                   : ZelkTheme.onSurfaceVariant
    signal opened()

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    color: post.major ? ZelkTheme.primaryContainer : "transparent"
    clip: true

    ReleaseActionInkWell {
        objectName: "battle-latest-news-" + item.post.id
        releaseActionId: objectName
        anchors.fill: parent
        tapAction: function() { item.opened() }
    }

    Row {
        x: 16 * item.s
        y: 11 * item.s
        width: parent.width - 32 * item.s
        spacing: 14 * item.s

        Item {
            width: 112 * item.s
            height: 72 * item.s
            NewsRemoteImage {
                anchors.fill: parent
                visible: item.post.hasImage
                radius: 4 * item.s
                client: item.client
                imageUrl: item.post.hasImage ? item.post.imageUrl : ""
            }
            NewsIcon {
                anchors.centerIn: parent
                visible: !item.post.hasImage
                name: item.post.major ? "loudspeaker" : "article"
                size: Math.max(1, 40 * item.s)
                color: item.mutedColor
            }
        }

        Column {
            width: parent.width - 126 * item.s
            spacing: 3 * item.s
            Label {
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                text: item.post.categoryTranslatable ? item.tr(item.post.category.toUpperCase()) : item.post.category.toUpperCase()
                color: item.mutedColor
                font.family: ZelkTheme.fontFamily
                font.pixelSize: Math.max(1, 10 * item.s)
                font.weight: 600
            }
            Label {
                width: parent.width
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                textFormat: Text.PlainText
                text: item.post.title
                color: item.textColor
                font.family: ZelkTheme.fontFamily
                font.pixelSize: Math.max(1, 17 * item.s)
                font.weight: 600
            }
            Item { width: 1; height: 3 * item.s; visible: !item.post.patchNote }
            Label {
                visible: !item.post.patchNote
                width: parent.width
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 3
                lineHeight: 1.25
                textFormat: Text.PlainText
                text: item.post.excerpt
                color: item.mutedColor
                font.family: ZelkTheme.fontFamily
                font.pixelSize: Math.max(1, 12 * item.s)
            }
        }
    }
}
