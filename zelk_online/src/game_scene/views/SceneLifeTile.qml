import QtQuick
import ZelkOnline

// One Life card: nothing while its slot is held for a flight, a card back
// when face down, its face (previewed only while enabled) when known.
Item {
    id: tile

    // "reserved", "faceDown" or "known".
    property string kind: "faceDown"
    property var card: ({})
    property string hoverKey
    property int hoverDirection: SceneCard.Right
    property bool selected: false
    property int selectionOrder: -1
    property string selectedHaloKey
    property bool targetable: false
    property string targetHaloKey
    property var tapAction: null
    property bool previewEnabled: false
    property var showPreviewAction: null
    property var hidePreviewAction: null
    property SceneCardInteractionScope scope: null

    SceneCard {
        visible: tile.kind === "faceDown"
        anchors.fill: parent
        scope: tile.scope
        hoverKey: tile.hoverKey
        hoverDirection: tile.hoverDirection
        selected: tile.selected
        selectionOrder: tile.selectionOrder
        selectedHaloKey: tile.selectedHaloKey
        targetable: tile.targetable
        targetHaloKey: tile.targetHaloKey
        tapAction: tile.tapAction
        CardAssetImage {
            anchors.fill: parent
            radius: SceneViewStyle.imageRadius(width, height)
            assetPath: "assets/other/small/CardBack.jpg"
            fallbackLabel: "Life"
        }
    }

    ScenePublicRevealCardTile {
        visible: tile.kind === "known"
        anchors.fill: parent
        scope: tile.scope
        card: tile.card
        hoverKey: tile.hoverKey
        hoverDirection: tile.hoverDirection
        selected: tile.selected
        selectionOrder: tile.selectionOrder
        selectedHaloKey: tile.selectedHaloKey
        targetable: tile.targetable
        targetHaloKey: tile.targetHaloKey
        tapAction: tile.tapAction
        previewEnabled: tile.previewEnabled
        showPreviewAction: tile.showPreviewAction
        hidePreviewAction: tile.hidePreviewAction
    }
}
