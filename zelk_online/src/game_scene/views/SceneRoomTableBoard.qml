import QtQuick
import ZelkOnline

// One playmat of the room before the match: the surface, and for a seated player the
// leader and the deck and DON!! deck as the room reports them.
Item {
    id: board

    property bool isOpponent: false
    property string playmatId
    property var tiles: null
    property real boardScale: 1
    property SceneCardInteractionScope scope: null

    objectName: isOpponent ? "game-scene-board-opponent" : "game-scene-board-self"

    ScenePlaymatSurface {
        anchors.fill: parent
        isOpponent: board.isOpponent
        playmatId: board.playmatId
    }

    Repeater {
        model: board.tiles

        delegate: Item {
            id: tile
            required property var model
            objectName: model.key
            x: model.x
            y: model.y
            width: model.width
            height: model.height

            // The leader: a card frame that lifts when hovered and does nothing else.
            SceneCard {
                visible: tile.model.kind === "leader"
                anchors.fill: parent
                scope: board.scope
                hoverKey: tile.model.hoverKey
                interactive: true

                CardVisualImage {
                    anchors.fill: parent
                    radius: SceneViewStyle.imageRadius(width, height)
                    cardId: tile.model.cardId
                    cardSet: tile.model.cardSet
                    cardName: tile.model.cardName
                    fallbackLabel: tile.model.label
                }
            }

            SceneCountedBackCard {
                visible: tile.model.kind !== "leader"
                objectName: tile.model.kind !== "leader" ? tile.model.pileKey : ""
                anchors.fill: parent
                scope: board.scope
                imagePath: tile.model.imagePath
                label: tile.model.label
                count: tile.model.kind === "leader" ? 0 : tile.model.count
                badgeScale: board.boardScale
                pileKey: tile.model.pileKey
                hoverKey: tile.model.hoverKey
            }
        }
    }
}
