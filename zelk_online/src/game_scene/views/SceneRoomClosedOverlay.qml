import QtQuick
import ZelkOnline

// The notice that the opponent left the room; the table stays usable under it.
Item {
    id: overlay

    Rectangle {
        x: card.x
        y: card.y + 8
        width: card.width
        height: card.height
        radius: 12 + 9
        color: "black"
        opacity: 0.22 * 0.5
    }

    Rectangle {
        id: card
        objectName: "game-scene-room-closed"
        anchors.centerIn: parent
        width: caption.implicitWidth + 2 * 28
        height: caption.implicitHeight + 2 * 18
        radius: 12
        color: SceneViewStyle.revision >= 0 ? SceneViewStyle.withAlpha(ZelkTheme.surface, 0.78) : "transparent"
        border.width: 1
        border.color: SceneViewStyle.revision >= 0 ? SceneViewStyle.withAlpha(ZelkTheme.outlineVariant, 0.72)
                                                   : "transparent"

        AppText {
            id: caption
            anchors.centerIn: parent
            label: "Opponent left"
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 28
            font.weight: 900
            color: ZelkTheme.onSurface
        }
    }
}
