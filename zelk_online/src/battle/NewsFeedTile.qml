import QtQuick
import QtQuick.Controls
import ZelkOnline

// One post of the feed: picture or icon, category, title and, except for patch notes, the excerpt.
Rectangle {
    id: tile

    property var post: ({})
    property QtObject client: null
    readonly property bool compact: width < 620
    signal opened()

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "news-list-surface-" + post.id
    implicitHeight: Math.max(pictureBox.height, textColumn.implicitHeight) + 32
    radius: 10
    color: post.major ? Qt.tint(ZelkTheme.surfaceContainerHigh, Qt.rgba(ZelkTheme.primary.r, ZelkTheme.primary.g,
                                                                         ZelkTheme.primary.b, 0.24))
                      : ZelkTheme.surfaceContainerHigh
    border.width: post.major ? 2 : 1
    border.color: post.major ? ZelkTheme.primary : ZelkTheme.outlineVariant

    ReleaseActionInkWell {
        objectName: "news-list-" + tile.post.id
        releaseActionId: objectName
        anchors.fill: parent
        borderRadius: tile.radius
        tapAction: function() { tile.opened() }
    }

    Item {
        id: pictureBox
        x: 16
        y: 16
        width: tile.post.hasImage ? (tile.compact ? 150 : 300) : (tile.compact ? 62 : 88)
        height: tile.post.hasImage ? (tile.compact ? 96 : 170) : (tile.compact ? 82 : 112)
        NewsRemoteImage {
            anchors.fill: parent
            visible: tile.post.hasImage
            radius: 6
            client: tile.client
            imageUrl: tile.post.hasImage ? tile.post.imageUrl : ""
        }
        NewsIcon {
            anchors.centerIn: parent
            visible: !tile.post.hasImage
            name: tile.post.major ? "loudspeaker" : "article"
            size: tile.compact ? 42 : 58
            color: ZelkTheme.onSurfaceVariant
        }
    }

    Column {
        id: textColumn
        anchors.left: pictureBox.right
        anchors.leftMargin: tile.compact ? 14 : 20
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: 16
        spacing: 4
        Label {
            width: parent.width
            elide: Text.ElideRight
            maximumLineCount: 1
            text: tile.post.categoryTranslatable ? tile.tr(tile.post.categoryLabel) : tile.post.categoryLabel
            color: ZelkTheme.onSurfaceVariant
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 12
            font.weight: 600
        }
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            textFormat: Text.PlainText
            text: tile.post.title
            color: ZelkTheme.onSurface
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 22
            font.weight: 500
        }
        Item { width: 1; height: 9; visible: !tile.post.patchNote }
        Label {
            objectName: "news-list-excerpt-" + tile.post.id
            visible: !tile.post.patchNote
            width: parent.width
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 3
            lineHeight: 1.4
            textFormat: Text.PlainText
            text: tile.post.excerpt
            color: ZelkTheme.onSurfaceVariant
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 14
        }
    }
}
