import QtQuick
import ZelkOnline

// One tile of the trash viewer: the item's first card in the card frame,
// with its copy count and its place in the selection.
SceneCard {
    id: tile

    // A row of the viewer's items.
    property var row: ({})
    property string side: "self"
    property real badgeScale: 1
    property bool previewsOffered: true
    property var showPreviewAction: null
    property var hidePreviewAction: null
    readonly property string itemKey: row.key || ""
    readonly property var card: row.card || ({})
    readonly property var previewData: previewsOffered && row.preview ? row.preview : null

    selected: (row.selectedIndex === undefined ? -1 : row.selectedIndex) >= 0
    targetable: !!row.targetable
    hoverDirection: SceneCard.Up
    hoverKey: "game-scene-hover-discard-viewer-" + side + "-" + itemKey
    contentKey: "game-scene-painted-discard-viewer-" + side + "-" + itemKey
    selectedHaloKey: "game-scene-selected-discard-viewer-" + side + "-" + itemKey
    targetHaloKey: "game-scene-discard-viewer-targetable-" + side + "-" + itemKey
    interactionId: "discard-viewer:" + side + ":" + itemKey
    preview: row.previewSuppressed ? null : previewData
    interactive: true
    alwaysHitTarget: true
    hoverEnterAction: previewData && showPreviewAction ? () => showPreviewAction(previewData) : null
    hoverExitAction: previewData && hidePreviewAction ? () => hidePreviewAction(previewData.sceneCardId) : null

    CardVisualImage {
        anchors.fill: parent
        radius: SceneViewStyle.imageRadius(width, height)
        cardId: tile.card.cardId || ""
        cardSet: tile.card.cardSet || ""
        cardName: tile.card.cardName || ""
        fallbackLabel: tile.card.label || ""
    }

    SceneTinyBadge {
        objectName: "game-scene-discard-viewer-count-" + tile.side + "-" + tile.itemKey
        visible: (tile.row.count || 0) > 1
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        label: String(tile.row.count || 0)
        badgeScale: tile.badgeScale
    }

    Loader {
        active: tile.selected && !!tile.row.showSelectionOrder
        sourceComponent: SceneTinyBadge {
            objectName: "game-scene-discard-viewer-selected-order-" + tile.side + "-" + tile.itemKey
            label: String((tile.row.selectedIndex || 0) + 1)
            badgeScale: tile.badgeScale
        }
    }
}
