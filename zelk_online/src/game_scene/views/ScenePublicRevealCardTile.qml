import QtQuick
import ZelkOnline

// A card revealed to both players, face up in its frame.
SceneCard {
    id: tile

    // { instanceId, cardId, cardSet, cardName, label, hidden }
    property var card: ({})
    property string tileKey
    property bool previewEnabled: true
    property var showPreviewAction: null
    property var hidePreviewAction: null
    readonly property var previewData: previewEnabled && card.instanceId
        ? SceneViewStyle.visibleCardPreview(card.cardId, card.label, card.instanceId, false, !!card.hidden) : null

    objectName: tileKey
    interactionId: card.instanceId || ""
    preview: previewData
    hoverEnterAction: previewData && showPreviewAction ? () => showPreviewAction(previewData) : null
    hoverExitAction: previewData && hidePreviewAction ? () => hidePreviewAction(card.instanceId) : null

    CardVisualImage {
        anchors.fill: parent
        radius: SceneViewStyle.imageRadius(width, height)
        cardId: tile.card.cardId || ""
        cardSet: tile.card.cardSet || ""
        cardName: tile.card.cardName || ""
        fallbackLabel: tile.card.label || ""
    }
}
