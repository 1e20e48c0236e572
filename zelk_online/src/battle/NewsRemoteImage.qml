import QtQuick
import QtQuick.Controls
import ZelkOnline

// A post's picture covering its box: a ring while it loads, the broken-picture
// icon when it cannot be loaded or is not the server's own.
Rectangle {
    id: box

    property QtObject client: null
    property string imageUrl: ""

    color: ZelkTheme.surfaceContainerHighest
    clip: true

    NewsRemoteImageSource {
        id: picture
        client: box.client
        imageUrl: box.imageUrl
    }

    Image {
        anchors.fill: parent
        visible: picture.status === "ready"
        source: picture.source
        fillMode: Image.PreserveAspectCrop
        smooth: true
        mipmap: true
        asynchronous: false
    }

    BusyIndicator {
        anchors.centerIn: parent
        width: 22
        height: 22
        running: visible && TickerMode.tickersOn
        visible: picture.status === "loading"
    }

    NewsIcon {
        objectName: "news-image-broken"
        anchors.centerIn: parent
        visible: picture.status === "failed"
        name: "broken-image"
        size: Math.min(28, Math.max(12, box.height / 3))
        color: ZelkTheme.onSurfaceVariant
    }
}
