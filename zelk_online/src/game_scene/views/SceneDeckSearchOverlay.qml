import QtQuick
import ZelkOnline

// The grid over the table in which a deck-searching choice is answered. The
// backdrop and the grid take every click, so nothing reaches the table below;
// neither closes the overlay, which stays until the choice changes.
Item {
    id: overlay

    property SceneDeckSearchOverlayModel overlayModel: null
    property SceneCardInteractionScope scope: null
    readonly property var grid: overlayModel && overlayModel.shown
        ? overlayModel.grid(width, height) : ({ columns: 1, spacing: 4, contentWidth: 0, viewportHeight: 0,
                                                contentHeight: 0, scrolls: false })

    objectName: "game-scene-deck-search-overlay"
    visible: overlayModel !== null && overlayModel.shown

    Rectangle {
        objectName: "game-scene-deck-search-backdrop"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, overlay.overlayModel ? overlay.overlayModel.backdropOpacity : 0.58)

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
        }
    }

    Flickable {
        id: viewer
        objectName: "game-scene-deck-search-viewer"
        anchors.centerIn: parent
        width: overlay.grid.contentWidth
        height: overlay.grid.viewportHeight
        contentWidth: overlay.grid.contentWidth
        contentHeight: overlay.grid.contentHeight
        interactive: overlay.grid.scrolls
        boundsBehavior: Flickable.StopAtBounds
        clip: false

        // The gaps between tiles take their taps too.
        MouseArea {
            width: viewer.contentWidth
            height: viewer.contentHeight
            acceptedButtons: Qt.AllButtons
        }

        Grid {
            id: cells
            columns: overlay.grid.columns
            spacing: overlay.grid.spacing

            Repeater {
                model: overlay.overlayModel ? overlay.overlayModel.tiles : null
                delegate: SceneDeckSearchCardTile {
                    required property string key
                    required property string instanceId
                    required property string cardId
                    required property string cardSet
                    required property string cardName
                    required property string label
                    required property bool targetable
                    required property bool masked
                    required property bool previewable
                    width: overlay.overlayModel.cardSize.width
                    height: overlay.overlayModel.cardSize.height
                    objectName: key
                    scope: overlay.scope
                    tileInstanceId: instanceId
                    tileCardId: cardId
                    tileCardSet: cardSet
                    tileCardName: cardName
                    tileLabel: label
                    tileTargetable: targetable
                    tileMasked: masked
                    tilePreviewable: previewable
                    overlayModel: overlay.overlayModel
                }
            }
        }
    }
}
