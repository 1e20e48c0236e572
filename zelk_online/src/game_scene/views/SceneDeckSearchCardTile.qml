import QtQuick
import ZelkOnline

// One searched card: its frame, targetable when it answers the choice,
// invisible and deaf while it still flies into the grid.
Item {
    id: tile

    property SceneDeckSearchOverlayModel overlayModel: null
    property SceneCardInteractionScope scope: null
    property string tileInstanceId
    property string tileCardId
    property string tileCardSet
    property string tileCardName
    property string tileLabel
    property bool tileTargetable: false
    property bool tileMasked: false
    property bool tilePreviewable: false
    readonly property var previewData: tilePreviewable && !tileMasked
        ? SceneViewStyle.visibleCardPreview(tileCardId, tileLabel, tileInstanceId, false, false) : null

    visible: !tileMasked
    enabled: !tileMasked

    SceneCard {
        id: frame
        anchors.fill: parent
        scope: tile.scope
        liftWhenSelected: true
        targetable: tile.tileTargetable
        haloColor: SceneViewStyle.defaultHaloColor(tile.tileTargetable, false)
        hoverDirection: SceneCard.Up
        hoverKey: "game-scene-hover-deck-search-" + tile.tileInstanceId
        targetHaloKey: "game-scene-deck-search-targetable-" + tile.tileInstanceId
        interactionId: tile.tileInstanceId
        preview: tile.previewData
        interactive: true
        tapAction: () => tile.overlayModel.tap(tile.tileInstanceId)
        hoverEnterAction: tile.previewData ? () => tile.overlayModel.hoverEnter(tile.tileInstanceId) : null
        hoverExitAction: tile.previewData ? () => tile.overlayModel.hoverExit(tile.tileInstanceId) : null

        CardVisualImage {
            anchors.fill: parent
            radius: SceneViewStyle.imageRadius(width, height)
            cardId: tile.tileCardId
            cardSet: tile.tileCardSet
            cardName: tile.tileCardName
            fallbackLabel: tile.tileLabel
        }
    }
}
