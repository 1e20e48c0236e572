import QtQuick
import ZelkOnline

// A picture given by an asset path: a card picture path comes from the local
// card-picture cache, any other path from the program's own pictures.
Item {
    id: root

    property string assetPath: ""
    property string fallbackLabel: ""
    // The corner radius of the drawn picture; 0 draws it square.
    property real radius: 0
    property int fillMode: Image.PreserveAspectCrop
    property int filterQuality: 1
    property int cacheWidth: 0

    readonly property string pictureUrl: source.pictureUrl

    CardVisualSource {
        id: source
        anchors.fill: parent
        assetPath: root.assetPath
        cacheWidth: root.cacheWidth
    }

    CardVisualPicture {
        anchors.fill: parent
        source: source.pictureUrl
        fillMode: root.fillMode
        filterQuality: root.filterQuality
        radius: root.radius
        fallbackLabel: root.fallbackLabel
        fallbackOnError: true
    }
}
