import QtQuick
import ZelkOnline

// The picture of one catalogue card, given by its id, set and name, from the
// local card-picture cache; the fallback box until a file is known.
Item {
    id: root

    property string cardId: ""
    property string cardSet: ""
    property string cardName: ""
    property bool large: false
    property int fillMode: Image.PreserveAspectCrop
    property int filterQuality: 1
    property string fallbackLabel: ""
    // The corner radius of the drawn picture; 0 draws it square.
    property real radius: 0
    property real zoom: 1
    property point zoomOffset: Qt.point(0, 0)
    // Physical pixels; 0 decodes at the picture's own width unless a decode scope buckets it.
    property int cacheWidth: 0

    readonly property string pictureUrl: source.pictureUrl
    // The first frame of this card's own picture (or of its fallback, once no file is found) is drawn.
    readonly property bool frameReady: !source.lookingUp && picture.frameReady

    CardVisualSource {
        id: source
        anchors.fill: parent
        cardId: root.cardId
        cardSet: root.cardSet
        large: root.large
        cacheWidth: root.cacheWidth
    }

    CardVisualPicture {
        id: picture
        anchors.fill: parent
        source: source.pictureUrl
        fillMode: root.fillMode
        filterQuality: root.filterQuality
        radius: root.radius
        zoom: root.zoom
        zoomOffset: root.zoomOffset
        fallbackLabel: source.fallbackLabel(root.fallbackLabel, root.cardName, root.cardId)
    }
}
