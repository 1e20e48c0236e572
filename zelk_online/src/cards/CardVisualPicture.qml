import QtQuick
import ZelkOnline

// Draws a decoded picture; a new picture replaces the shown one only once it
// is decoded, so a change of file never leaves an empty frame. Without a
// picture it shows the fallback box.
Item {
    id: root

    property string source: ""
    property int fillMode: Image.PreserveAspectCrop
    // 0 low, 1 medium, 2 high.
    property int filterQuality: 1
    property string fallbackLabel: "Card"
    // A program asset that cannot be loaded shows the fallback; a picture file
    // that cannot be decoded shows nothing.
    property bool fallbackOnError: false

    property int front: 0
    readonly property Image shownImage: front === 0 ? first : second
    // Each picture is matched to the source by the text it was given: an image's
    // url reads back normalised (a percent-encoded space comes back as a space),
    // so it never equals a source whose folder name holds one.
    readonly property bool showingFallback: source === ""
        || (fallbackOnError && shownImage.status === Image.Error && shownImage.requested === source)
    // The current source is on screen: its picture decoded (or failed), or the fallback box.
    readonly property bool frameReady: showingFallback
        || (shownImage.requested === source
            && (shownImage.status === Image.Ready || shownImage.status === Image.Error))

    onSourceChanged: {
        const back = front === 0 ? second : first
        back.requested = source
        back.source = source
        if (back.status === Image.Ready || source === "")
            front = front === 0 ? 1 : 0
    }

    Component.onCompleted: {
        first.requested = source
        first.source = source
    }

    Image {
        id: first
        property string requested: ""
        objectName: "card-visual-image"
        anchors.fill: parent
        visible: root.front === 0 && !root.showingFallback
        fillMode: root.fillMode
        smooth: root.filterQuality > 0
        mipmap: root.filterQuality > 1
        asynchronous: true
        cache: false
        onStatusChanged: if (root.front !== 0 && (status === Image.Ready || status === Image.Error)
                             && requested === root.source) root.front = 0
    }

    Image {
        id: second
        property string requested: ""
        objectName: "card-visual-image"
        anchors.fill: parent
        visible: root.front === 1 && !root.showingFallback
        fillMode: root.fillMode
        smooth: root.filterQuality > 0
        mipmap: root.filterQuality > 1
        asynchronous: true
        cache: false
        onStatusChanged: if (root.front !== 1 && (status === Image.Ready || status === Image.Error)
                             && requested === root.source) root.front = 1
    }

    CardVisualFallback {
        anchors.fill: parent
        visible: root.showingFallback
        label: root.fallbackLabel
    }
}
