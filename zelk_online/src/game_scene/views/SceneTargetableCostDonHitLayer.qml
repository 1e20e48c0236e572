import QtQuick
import ZelkOnline

// Tap areas over the DON!! a choice targets, above every card layer, so that
// a targetable DON!! can be clicked where another card covers it.
Item {
    id: hitLayer

    required property SceneCostDonLayerModel layerModel
    property bool isOpponent: false

    objectName: "game-scene-targetable-cost-don-hit-layer-" + (isOpponent ? "opponent" : "self")

    Repeater {
        model: hitLayer.layerModel.hitAreas
        delegate: ReleaseActionInkWell {
            required property var model
            objectName: "game-scene-targetable-cost-don-hit-" + model.key
            x: model.x
            y: model.y
            width: model.width
            height: model.height
            tapAction: () => hitLayer.layerModel.hitAreaTap(model.key)
            secondaryTapAction: () => hitLayer.layerModel.secondaryTap(model.key)
        }
    }
}
