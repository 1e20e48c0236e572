import QtQuick
import ZelkOnline

// One playmat: its whole area in the playmat's colour, with an optional
// painted layer (zone outlines, captions) above it. The caller sizes it; the
// board lays a playmat out at 700 by 495.
Item {
    id: playmat
    property string playmatId
    property Component overlay: null

    Rectangle {
        objectName: "playmatSurface"
        anchors.fill: parent
        color: PlaymatCatalog.colorFor(playmat.playmatId)
    }

    Loader {
        anchors.fill: parent
        sourceComponent: playmat.overlay
        active: playmat.overlay !== null
    }
}
