import QtQuick
import ZelkOnline

// The background of one playmat: its colour, rounded only on the corners
// that face the middle of the table, with the zones outlined and captioned.
Item {
    id: surface

    property bool isOpponent: false
    property string playmatId
    readonly property color playmatColor: PlaymatCatalog.colorFor(playmatId)

    clip: true

    ScenePlaymatZones {
        id: zones
        boardWidth: surface.width
        boardHeight: surface.height
        mirrored: surface.isOpponent
        color: surface.playmatColor
    }

    // Taller by one radius on the side whose corners stay square, clipped by the surface.
    Rectangle {
        objectName: surface.isOpponent ? "game-scene-playmat-opponent" : "game-scene-playmat-self"
        x: 0
        y: surface.isOpponent ? -zones.surfaceRadius : 0
        width: surface.width
        height: surface.height + zones.surfaceRadius
        radius: zones.surfaceRadius
        color: surface.playmatColor
    }

    Repeater {
        model: zones.entries
        delegate: Rectangle {
            required property var modelData
            objectName: "game-scene-zone-" + modelData.label
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            radius: zones.cornerRadius
            color: zones.fillColor
            border.color: zones.outlineColor
            border.width: zones.strokeWidth
            Accessible.role: Accessible.StaticText
            Accessible.name: caption.text

            AppText {
                id: caption
                anchors.centerIn: parent
                width: parent.width - 4
                label: parent.modelData.label
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                font.family: "Arimo"
                font.pixelSize: Math.max(1, Math.round(zones.captionSize))
                font.weight: 800
                font.letterSpacing: 0.6
                color: zones.captionColor
            }
        }
    }
}
