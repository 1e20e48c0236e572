import QtQuick
import ZelkOnline

// Draws a decoded picture, rounded by `radius`; a new picture replaces the
// shown one only once it is decoded, so a change of file never leaves an empty
// frame. Without a picture it shows the fallback box.
Item {
    id: root

    property string source: ""
    property int fillMode: Image.PreserveAspectCrop
    // 0 low, 1 medium, 2 high.
    property int filterQuality: 1
    property string fallbackLabel: "Card"
    // The corner radius of the drawn picture and of its fallback box; 0 draws it square.
    property real radius: 0
    // The placed picture magnified about the centre and moved, still cut by the rounded box.
    property real zoom: 1
    property point zoomOffset: Qt.point(0, 0)
    // A program asset that cannot be loaded shows the fallback; a picture file
    // that cannot be decoded shows nothing.
    property bool fallbackOnError: false

    property int front: 0
    readonly property RoundedCardPicture shownImage: front === 0 ? first : second
    // Each picture is matched to the source by the text it was given, which a picture
    // reads back unchanged (a url would come back normalised).
    readonly property bool showingFallback: source === ""
        || (fallbackOnError && shownImage.failed && shownImage.source === source)
    // The current source is on screen: its picture decoded (or failed), or the fallback box.
    readonly property bool frameReady: showingFallback || (shownImage.source === source && shownImage.ready)

    onSourceChanged: {
        const back = front === 0 ? second : first
        back.source = source
        if ((back.ready && !back.failed) || source === "")
            front = front === 0 ? 1 : 0
    }

    Component.onCompleted: first.source = source

    RoundedCardPicture {
        id: first
        objectName: "card-visual-image"
        anchors.fill: parent
        visible: root.front === 0 && !root.showingFallback
        fillMode: root.fillMode
        radius: root.radius
        zoom: root.zoom
        zoomOffset: root.zoomOffset
        smooth: root.filterQuality > 0
        onReadyChanged: if (root.front !== 0 && ready && source === root.source) root.front = 0
    }

    RoundedCardPicture {
        id: second
        objectName: "card-visual-image"
        anchors.fill: parent
        visible: root.front === 1 && !root.showingFallback
        fillMode: root.fillMode
        radius: root.radius
        zoom: root.zoom
        zoomOffset: root.zoomOffset
        smooth: root.filterQuality > 0
        onReadyChanged: if (root.front !== 1 && ready && source === root.source) root.front = 1
    }

    CardVisualFallback {
        anchors.fill: parent
        visible: root.showingFallback
        radius: root.radius > 0 ? root.radius : 4
        label: root.fallbackLabel
    }
}
