import QtQuick
import ZelkOnline

// One player's trash as a grid over the whole table: a dimmed backdrop that
// closes the viewer, the grid (the static grid of a pending trash choice, or
// the reorder grid) and the separated / merged switch. Everything it shows
// and does comes from the viewer presenter.
Item {
    id: overlay

    required property SceneTrashViewer viewer
    property SceneCardInteractionScope scope: null
    readonly property string side: viewer ? viewer.side : "self"
    readonly property alias contentItem: content
    readonly property alias flickable: scroller

    objectName: "game-scene-discard-viewer-overlay-" + side
    visible: !!viewer && viewer.shown

    function contentPoint(event) {
        return content.mapFromItem(null, event.x, event.y)
    }
    function contentRect(rect) {
        const topLeft = content.mapFromItem(null, rect.x, rect.y)
        return Qt.rect(topLeft.x, topLeft.y, rect.width, rect.height)
    }

    ReleaseActionButton {
        anchors.fill: parent
        showFeedback: false
        pressedAction: () => overlay.viewer.requestClose()

        Rectangle {
            objectName: "game-scene-discard-viewer-backdrop-" + overlay.side
            anchors.fill: parent
            color: "black"
            opacity: 0.58
        }
    }

    SceneTrashViewerRegion {
        id: region
        objectName: "game-scene-discard-viewer-" + overlay.side
        viewer: overlay.viewer
        scrollOffset: scroller.contentY
        x: overlay.viewer.viewportRect.x
        y: overlay.viewer.viewportRect.y
        width: overlay.viewer.viewportRect.width
        height: overlay.viewer.viewportRect.height
        Behavior on width { NumberAnimation { duration: overlay.viewer.flightDuration; easing.type: Easing.InOutCubic } }
        Behavior on height { NumberAnimation { duration: overlay.viewer.flightDuration; easing.type: Easing.InOutCubic } }

        ReleaseActionHitBlocker {
            anchors.fill: parent
            z: -1
        }

        Flickable {
            id: scroller
            objectName: "discard-viewer-scroll-" + overlay.side
            anchors.fill: parent
            contentWidth: content.width
            contentHeight: content.height
            boundsBehavior: Flickable.StopAtBounds
            interactive: overlay.viewer.scrollable && overlay.viewer.hoverEnabled
            flickableDirection: Flickable.VerticalFlick

            Item {
                id: content
                objectName: "game-scene-discard-viewer-content-" + overlay.side
                width: overlay.viewer.contentWidth
                height: overlay.viewer.contentHeight
                Behavior on height {
                    enabled: !overlay.viewer.staticGrid
                    NumberAnimation { duration: overlay.viewer.flightDuration; easing.type: Easing.InOutCubic }
                }

                Repeater {
                    model: overlay.viewer.items
                    delegate: Item {
                        id: slot
                        required property var model
                        readonly property var row: model
                        objectName: overlay.viewer.staticGrid ? ""
                                    : "game-scene-discard-viewer-position-" + overlay.side + "-" + model.key
                        x: model.x
                        y: model.y
                        width: model.width
                        height: model.height
                        opacity: model.hiddenInSlot ? 0 : 1
                        Behavior on x { enabled: !overlay.viewer.staticGrid; NumberAnimation { duration: overlay.viewer.flightDuration; easing.type: Easing.InOutCubic } }
                        Behavior on y { enabled: !overlay.viewer.staticGrid; NumberAnimation { duration: overlay.viewer.flightDuration; easing.type: Easing.InOutCubic } }

                        Item {
                            objectName: overlay.viewer.staticGrid ? ""
                                        : "game-scene-discard-viewer-reorder-" + overlay.side + "-" + slot.model.key
                            anchors.fill: parent

                            Item {
                                objectName: overlay.viewer.staticGrid ? ""
                                            : "game-scene-discard-viewer-card-" + overlay.side + "-" + slot.model.key
                                anchors.fill: parent

                                SceneTrashViewerTile {
                                    id: tile
                                    objectName: overlay.viewer.staticGrid
                                                ? "game-scene-discard-viewer-card-" + overlay.side + "-" + slot.model.key : ""
                                    anchors.fill: parent
                                    scope: overlay.scope
                                    row: ({ key: slot.model.key, card: slot.model.card, count: slot.model.count,
                                            selectedIndex: slot.model.selectedIndex,
                                            showSelectionOrder: slot.model.showSelectionOrder,
                                            targetable: slot.model.targetable, preview: slot.model.preview,
                                            previewSuppressed: slot.model.previewSuppressed })
                                    side: overlay.side
                                    badgeScale: overlay.viewer.badgeScale
                                    hoverDirection: overlay.viewer.hoverEnabled ? SceneCard.Up : SceneCard.NoLift
                                    showPreviewAction: preview => overlay.viewer.previewEnter(preview)
                                    hidePreviewAction: id => overlay.viewer.previewExit(id)
                                    tapAction: slot.model.tappable ? () => overlay.viewer.tapItem(slot.model.key) : null
                                    primaryPointerDownAction: overlay.viewer.staticGrid ? null : (rect, visual, event) => {
                                        overlay.viewer.dragStart(slot.model.key, event.pointerId, event.buttons,
                                                                 overlay.contentRect(rect), overlay.contentPoint(event),
                                                                 event.timestamp || 0)
                                    }
                                    secondaryPointerDownAction: overlay.viewer.staticGrid ? null : event => {
                                        overlay.viewer.paintStart(slot.model.key, event.pointerId, event.buttons)
                                    }
                                    pointerMoveAction: overlay.viewer.staticGrid ? null : event => {
                                        const drawn = tile.drawnCard.mapToItem(overlay.contentItem, 0, 0, tile.drawnCard.width,
                                                                               tile.drawnCard.height)
                                        overlay.viewer.dragMove(event.pointerId, overlay.contentPoint(event), drawn)
                                        overlay.viewer.paintMove(event.pointerId, overlay.contentPoint(event))
                                    }
                                    pointerUpAction: overlay.viewer.staticGrid ? null : event => {
                                        overlay.viewer.dragEnd(event.pointerId, event.timestamp || 0, false)
                                        overlay.viewer.paintEnd(event.pointerId, false)
                                    }
                                    pointerCancelAction: overlay.viewer.staticGrid ? null : event => {
                                        overlay.viewer.dragEnd(event.pointerId, event.timestamp || 0, true)
                                        overlay.viewer.paintEnd(event.pointerId, true)
                                    }
                                }
                            }
                        }
                    }
                }

                Loader {
                    active: !!overlay.viewer.returnMotion
                    z: 1
                    sourceComponent: Item {
                        id: returning
                        // One motion per loaded item: the viewer drops it when it ends.
                        property var motion: overlay.viewer.returnMotion
                        property real t: 0
                        Component.onCompleted: motion = overlay.viewer.returnMotion
                        objectName: "game-scene-discard-viewer-return-" + motion.serial + "-" + motion.key
                        x: motion.fromRect.x + (motion.toRect.x - motion.fromRect.x) * t
                        y: motion.fromRect.y + (motion.toRect.y - motion.fromRect.y) * t
                        width: motion.fromRect.width + (motion.toRect.width - motion.fromRect.width) * t
                        height: motion.fromRect.height + (motion.toRect.height - motion.fromRect.height) * t

                        SceneTrashViewerTile {
                            anchors.fill: parent
                            row: returning.motion
                            side: overlay.side
                            badgeScale: overlay.viewer.badgeScale
                            interactive: false
                            previewsOffered: false
                        }

                        NumberAnimation on t {
                            from: 0
                            to: 1
                            duration: overlay.viewer.flightDuration
                            easing.type: Easing.InOutCubic
                            onFinished: {
                                const serial = returning.motion.serial
                                Qt.callLater(() => overlay.viewer.returnMotionFinished(serial))
                            }
                        }
                    }
                }

                Loader {
                    active: !!overlay.viewer.dragTile
                    z: 2
                    sourceComponent: Item {
                        id: dragged
                        readonly property var drag: overlay.viewer.dragTile
                        property real pressX: drag.pressOffsetX
                        property real pressY: drag.pressOffsetY
                        objectName: "game-scene-discard-viewer-active-drag-" + drag.key
                        x: drag.x + pressX
                        y: drag.y + pressY
                        width: drag.width
                        height: drag.height
                        Component.onCompleted: { pressX = 0; pressY = 0 }
                        Behavior on pressX { NumberAnimation { duration: 110; easing.type: Easing.OutCubic } }
                        Behavior on pressY { NumberAnimation { duration: 110; easing.type: Easing.OutCubic } }

                        SceneTrashViewerTile {
                            anchors.fill: parent
                            row: dragged.drag
                            side: overlay.side
                            badgeScale: overlay.viewer.badgeScale
                            dragging: true
                            interactive: false
                            previewsOffered: false
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "game-scene-discard-viewer-mode-control-" + overlay.side
        visible: overlay.viewer.modeButtons.length > 0
        x: overlay.viewer.modeControlRect.x
        y: overlay.viewer.modeControlRect.y
        width: overlay.viewer.modeControlRect.width
        height: overlay.viewer.modeControlRect.height
        radius: 8
        color: SceneViewStyle.revision >= 0 ? SceneViewStyle.withAlpha(ZelkTheme.surface, 0.88) : "transparent"

        ReleaseActionHitBlocker { anchors.fill: parent }

        Row {
            x: 4
            y: 4
            spacing: 4
            Repeater {
                model: overlay.viewer.modeButtons
                SceneTrashViewerModeButton {
                    required property var modelData
                    entry: modelData
                    width: overlay.viewer.modeButtonWidth
                    height: overlay.viewer.modeButtonHeight
                    cardWidth: overlay.viewer.cardWidth
                    cardHeight: overlay.viewer.cardHeight
                    pressAction: id => overlay.viewer.pressModeButton(id)
                }
            }
        }
    }
}
