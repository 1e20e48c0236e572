import QtQuick

// One card place of a lane (a hand-like strip, a board's cards, a cost area's
// DON!!): it glides to its slot over the flight duration, starts once from its
// lane origin for every new motion id, and reports the rect it is drawn at.
// Hidden while its flight shows the card elsewhere: it keeps its place and
// takes no input.
Item {
    id: placement

    property real targetX
    property real targetY
    property real targetWidth
    property real targetHeight
    property rect origin
    property string motionId
    property int duration: 230
    property bool animate: true
    property bool masked: false
    // A card pressed before it was masked keeps its gesture to the end: a dragged card is
    // masked while the drag draws it, and taking its input away would cancel the drag.
    property bool holdsPointer: false
    // A press offset that eases back to zero (the card pressed where it was drawn).
    property real pressOffsetX: 0
    property real pressOffsetY: 0
    property real pressOffsetStartedAt: 0

    signal originUsed()
    signal drawnRectChanged(rect rect)

    property string usedMotionId
    // The origin as it was when the entrance started: the lane forgets a used
    // origin on its next build, and the entrance must not follow it to nowhere.
    property rect startRect
    // 1 at the origin, 0 in place.
    property real entrance: 0
    property real pressEase: 0
    property real glideX: targetX
    property real glideY: targetY
    property real glideWidth: targetWidth
    property real glideHeight: targetHeight

    Behavior on glideX { enabled: placement.animate; NumberAnimation { duration: placement.duration; easing.type: Easing.OutCubic } }
    Behavior on glideY { enabled: placement.animate; NumberAnimation { duration: placement.duration; easing.type: Easing.OutCubic } }
    Behavior on glideWidth { enabled: placement.animate; NumberAnimation { duration: placement.duration; easing.type: Easing.OutCubic } }
    Behavior on glideHeight { enabled: placement.animate; NumberAnimation { duration: placement.duration; easing.type: Easing.OutCubic } }

    x: glideX + (startRect.x - glideX) * entrance + pressOffsetX * pressEase
    y: glideY + (startRect.y - glideY) * entrance + pressOffsetY * pressEase
    width: glideWidth + (startRect.width - glideWidth) * entrance
    height: glideHeight + (startRect.height - glideHeight) * entrance
    opacity: masked ? 0 : 1
    enabled: !masked || holdsPointer

    NumberAnimation {
        id: entering
        target: placement; property: "entrance"; from: 1; to: 0
        duration: placement.duration; easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: easingBack
        target: placement; property: "pressEase"; from: 1; to: 0
        duration: 110; easing.type: Easing.OutCubic
    }

    function startFromOrigin() {
        if (motionId === "" || motionId === usedMotionId) return
        usedMotionId = motionId
        startRect = origin
        entering.restart()
        originUsed()
    }

    onMotionIdChanged: startFromOrigin()
    onPressOffsetStartedAtChanged: if (Math.abs(pressOffsetX) >= 0.5 || Math.abs(pressOffsetY) >= 0.5) easingBack.restart()
    Component.onCompleted: startFromOrigin()
    onXChanged: drawnRectChanged(Qt.rect(x, y, width, height))
    onYChanged: drawnRectChanged(Qt.rect(x, y, width, height))
    onWidthChanged: drawnRectChanged(Qt.rect(x, y, width, height))
    onHeightChanged: drawnRectChanged(Qt.rect(x, y, width, height))
}
