import QtQuick
import ZelkOnline

// The viewer's own hand under the own playmat: face-up cards overlapping in
// the local order, slots held open for cards flying in, and "Empty hand" when
// there is nothing to show. Placed at the top-left of the own hand lane.
Item {
    id: strip

    required property ScenePlayerHandStripModel stripModel
    property SceneCardInteractionScope scope: null

    objectName: "game-scene-self-hand"
    width: stripModel.width
    height: stripModel.height

    AppText {
        anchors.centerIn: parent
        visible: strip.stripModel.empty
        label: "Empty hand"
        horizontalAlignment: Text.AlignHCenter
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 14
        color: SceneViewStyle.revision >= 0 ? SceneViewStyle.foregroundFor(ZelkTheme.background) : "white"
    }

    Repeater {
        model: strip.stripModel.tiles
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
            pressOffsetX: model.pressOffsetX
            pressOffsetY: model.pressOffsetY
            pressOffsetStartedAt: model.pressOffsetStartedAt
            onOriginUsed: strip.stripModel.originConsumed(model.instanceId)
            onDrawnRectChanged: rect => strip.stripModel.reportRect(model.instanceId, rect)

            SceneHandStripCardTile {
                anchors.fill: parent
                row: placement.model
                scope: strip.scope
                presenter: strip.stripModel
                badgeScale: strip.stripModel.badgeScale
                handCount: strip.stripModel.handCount
            }
        }
    }
}
