import QtQuick
import ZelkOnline

// A hand card in its frame: face up, or the back for a card the viewer may
// not see, with the hand's count badge on the card that carries it. The
// strip's presenter decides every state and what each gesture means.
SceneCard {
    id: tile

    // One row of the strip's tiles.
    property var row: ({})
    property real badgeScale: 1
    property int handCount: 0
    // The presenter of the strip: secondaryTap, paintStart, showPreview,
    // hidePreview, dragStart, dragUpdate, dragEnd, dragCancel and, when taps are on, tap.
    property var presenter: null

    readonly property string cardKey: row.instanceId || ""

    objectName: row.frameKey || ""
    hoverKey: row.hoverKey || ""
    selectedHaloKey: row.selectedHaloKey || ""
    targetHaloKey: row.targetHaloKey || ""
    interactionId: cardKey
    selected: !!row.selected
    targetable: !!row.targetable
    dragging: !!row.dragging
    elevated: !!row.elevated
    liftWhenSelected: true
    hoverDirection: SceneCard.Up
    restAnimationDuration: 190
    selectionOrder: row.selectionOrder === undefined ? -1 : row.selectionOrder
    preview: row.faceHidden || row.masked ? null
             : SceneViewStyle.visibleCardPreview(row.cardId || "", row.label || "", row.previewId || "", false, false)
    alwaysHitTarget: false
    tapAction: row.tapEnabled && presenter ? () => presenter.tap(tile.cardKey) : null
    secondaryTapAction: row.actionsEnabled && presenter ? () => presenter.secondaryTap(tile.cardKey) : null
    secondaryPointerDownAction: row.actionsEnabled && row.paintStart && presenter
                                ? event => presenter.paintStart(tile.cardKey, event) : null
    hoverEnterAction: presenter ? () => presenter.showPreview(tile.cardKey) : null
    hoverExitAction: presenter ? () => presenter.hidePreview(tile.cardKey) : null
    dragPayload: row.draggable ? ({ kind: "handCard", itemId: tile.cardKey }) : null
    dragPointerDownAction: row.draggable && presenter
                           ? (payload, rect, visual, event) => presenter.dragStart(tile.cardKey, rect, visual, event) : null
    pointerMoveAction: row.draggable && presenter ? event => presenter.dragUpdate(tile.cardKey, event) : null
    pointerUpAction: row.draggable && presenter ? event => presenter.dragEnd(tile.cardKey, event) : null
    pointerCancelAction: row.draggable && presenter ? event => presenter.dragCancel(tile.cardKey, event) : null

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
    Loader {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        active: !!tile.row.showsCountBadge
        sourceComponent: SceneTinyBadge {
            objectName: "game-scene-self-hand-count"
            label: String(tile.handCount)
            badgeScale: tile.badgeScale
        }
    }
}
