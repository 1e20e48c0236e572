import QtQuick
import ZelkOnline

// The opponent's hand as card backs, its publicly revealed cards face up in
// their hand slots, and the count badge on the last card already arrived.
Item {
    id: strip

    required property SceneOpponentHandStripModel stripModel
    property SceneCardInteractionScope scope: null

    objectName: "game-scene-opponent-hand"
    width: stripModel.width
    height: stripModel.height

    Repeater {
        model: strip.stripModel.cards
        delegate: SceneHandStripPlacement {
            id: placement
            required property var model
            objectName: model.key
            z: model.z
            targetX: model.x
            targetY: model.y
            targetWidth: model.width
            targetHeight: model.height
            animate: model.animate
            masked: model.masked
            duration: strip.stripModel.duration

            Loader {
                anchors.fill: parent
                sourceComponent: placement.model.revealed ? revealedCard : cardBack
            }

            Component {
                id: cardBack
                SceneCard {
                    objectName: placement.model.frameKey
                    hoverKey: placement.model.hoverKey
                    scope: strip.scope
                    liftWhenSelected: true
                    hoverDirection: SceneCard.Up
                    restAnimationDuration: 190
                    alwaysHitTarget: false
                    tapAction: strip.stripModel.backTapEnabled ? () => strip.stripModel.backTap() : null
                    CardAssetImage {
                        anchors.fill: parent
                        radius: SceneViewStyle.imageRadius(width, height)
                        assetPath: "assets/other/small/CardBack.jpg"
                        fallbackLabel: "Hand"
                    }
                }
            }

            Component {
                id: revealedCard
                ScenePublicRevealCardTile {
                    card: placement.model
                    tileKey: placement.model.frameKey
                    hoverKey: placement.model.hoverKey
                    selectedHaloKey: placement.model.selectedHaloKey
                    scope: strip.scope
                    selected: placement.model.selected
                    hoverDirection: SceneCard.Up
                    previewEnabled: !placement.model.masked
                    showPreviewAction: preview => strip.stripModel.showPreview(placement.model.instanceId)
                    hidePreviewAction: id => strip.stripModel.hidePreview(id)
                    tapAction: placement.model.revealTap ? () => strip.stripModel.revealTap(placement.model.instanceId) : null
                }
            }
        }
    }

    Item {
        x: strip.stripModel.badgeRect.x
        y: strip.stripModel.badgeRect.y
        width: strip.stripModel.badgeRect.width
        height: strip.stripModel.badgeRect.height
        z: 1000000
        visible: strip.stripModel.badgeShown
        enabled: false

        SceneTinyBadge {
            objectName: "game-scene-opponent-hand-count"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            label: String(strip.stripModel.handCount)
            badgeScale: strip.stripModel.badgeScale
        }
    }
}
