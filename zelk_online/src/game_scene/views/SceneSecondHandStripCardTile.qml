import QtQuick
import ZelkOnline

// A card of a second hand in its frame, with "Face up" on a card taken face
// up from Life. Which gestures it answers is decided by its strip.
SceneCard {
    id: tile

    property var row: ({})
    property var tapWithRect: null
    property var secondaryTap: null
    property var showPreviewAction: null
    property var hidePreviewAction: null

    readonly property string cardKey: row.instanceId || ""
    readonly property var previewData: row.faceHidden || row.masked ? null
        : SceneViewStyle.visibleCardPreview(row.cardId || "", row.label || "", cardKey, false, false)

    objectName: row.frameKey || ""
    hoverKey: row.hoverKey || ""
    selectedHaloKey: row.selectedKey || ""
    targetHaloKey: row.targetableKey || ""
    interactionId: cardKey
    selected: !!row.selected
    targetable: !!row.targetable
    dragging: !!row.dragging
    liftWhenSelected: true
    hoverDirection: SceneCard.Up
    restAnimationDuration: 190
    interactive: !!row.frameInteractive
    alwaysHitTarget: !!row.reorderable
    selectionOrder: row.selectionOrder === undefined ? -1 : row.selectionOrder
    preview: previewData
    tapWithRectAction: tapWithRect
    secondaryTapAction: secondaryTap
    hoverEnterAction: previewData && showPreviewAction ? showPreviewAction : null
    hoverExitAction: previewData && hidePreviewAction ? hidePreviewAction : null

    CardAssetImage {
        anchors.fill: parent
        radius: SceneViewStyle.imageRadius(width, height)
        visible: !!tile.row.faceHidden
        assetPath: "assets/other/small/CardBack.jpg"
        fallbackLabel: "Hand"
    }
    CardVisualImage {
        anchors.fill: parent
        radius: SceneViewStyle.imageRadius(width, height)
        visible: !tile.row.faceHidden
        cardId: tile.row.cardId || ""
        cardSet: tile.row.cardSet || ""
        cardName: tile.row.cardName || ""
        fallbackLabel: tile.row.label || ""
    }
    SceneTinyBadge {
        objectName: "game-scene-second-hand-face-up-" + tile.cardKey
        visible: !!tile.row.faceUpFromLife
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 3
        anchors.rightMargin: 3
        label: "Face up"
        badgeScale: 0.42
    }
}
