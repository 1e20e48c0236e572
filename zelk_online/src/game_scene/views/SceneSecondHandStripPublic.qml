import QtQuick
import ZelkOnline

// The opponent's public second hand: the cards a pending effect set aside
// for both players, a "Second Hand" back for every slot not shown face up.
Item {
    id: strip

    required property ScenePublicSecondHandStripModel stripModel
    property SceneCardInteractionScope scope: null

    objectName: stripModel.stripKey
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
            origin: Qt.rect(model.fromX, model.fromY, model.fromWidth, model.fromHeight)
            motionId: model.motionId
            animate: model.animate
            masked: model.masked
            duration: strip.stripModel.duration

            Item {
                objectName: placement.model.contentKey
                anchors.fill: parent

                Loader {
                    anchors.fill: parent
                    sourceComponent: placement.model.showsBack ? secondHandBack : secondHandCard
                }
            }

            Component {
                id: secondHandBack
                SceneCard {
                    objectName: placement.model.backFrameKey
                    hoverKey: placement.model.backHoverKey
                    scope: strip.scope
                    liftWhenSelected: true
                    hoverDirection: SceneCard.Up
                    restAnimationDuration: 190
                    alwaysHitTarget: false
                    CardAssetImage {
                        anchors.fill: parent
                        radius: SceneViewStyle.imageRadius(width, height)
                        assetPath: "assets/other/small/CardBack.jpg"
                        fallbackLabel: "Second Hand"
                    }
                }
            }

            Component {
                id: secondHandCard
                SceneSecondHandStripCardTile {
                    row: placement.model
                    scope: strip.scope
                    showPreviewAction: () => strip.stripModel.showPreview(placement.model.instanceId)
                    hidePreviewAction: () => strip.stripModel.hidePreview(placement.model.instanceId)
                }
            }
        }
    }
}
