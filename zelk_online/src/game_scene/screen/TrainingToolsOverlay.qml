import QtQuick
import ZelkOnline

// The training tools over the whole match screen: the glowing frame, the dock at the
// foot of the right rail (or under the own hand in mobile portrait) and, above an open
// deck viewer, the dock again. All of it comes from the overlay model.
Item {
    id: root

    required property TrainingToolsOverlayModel model

    objectName: "game-scene-training-tools-host"
    visible: !!model && model.toolsVisible
    onWidthChanged: model.setArea(width, height)
    onHeightChanged: model.setArea(width, height)
    Component.onCompleted: model.setArea(width, height)

    Canvas {
        id: border
        objectName: "game-scene-training-active-border"
        anchors.fill: parent
        enabled: false
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            if (width <= 0 || height <= 0)
                return
            const c = root.model.borderColor
            const strokes = [{ width: 18, blur: 10, alpha: 0.24 }, { width: 9, blur: 5, alpha: 0.48 }]
            for (const stroke of strokes) {
                const colour = Qt.rgba(c.r, c.g, c.b, stroke.alpha)
                ctx.strokeStyle = colour
                ctx.shadowColor = colour
                ctx.shadowBlur = stroke.blur * 2
                ctx.lineWidth = stroke.width
                ctx.strokeRect(2, 2, width - 4, height - 4)
            }
        }
    }

    // The deck viewer: the trash viewer's reorderable grid over the deck.
    Loader {
        anchors.fill: parent
        active: root.model.deckViewerOpen
        sourceComponent: Item {
            objectName: "game-scene-training-deck-viewer-overlay"

            ReleaseActionButton {
                anchors.fill: parent
                showFeedback: false
                pressedAction: root.model.deckViewerClosing ? null : () => root.model.closeDeckViewer()

                // With the grid's own dimming of 0.58 the table darkens by 0.68 in all.
                Rectangle {
                    objectName: "game-scene-training-deck-viewer-backdrop"
                    anchors.fill: parent
                    color: "black"
                    opacity: 0.238
                }
            }
            SceneTrashViewerOverlay {
                objectName: "game-scene-training-deck-viewer"
                anchors.fill: parent
                viewer: root.model.deckGrid
            }
        }
    }

    SceneActionDockPanel {
        id: dock
        objectName: "game-scene-training-action-dock"
        visible: root.model.dockEntries.length > 0
        x: root.model.dockX
        y: root.model.dockY
        width: root.model.dockWidth
        height: root.model.dockHeight
        spacing: root.model.gap

        Flickable {
            anchors.fill: parent
            clip: true
            contentWidth: root.model.horizontal ? entries.implicitWidth : width
            contentHeight: root.model.horizontal ? height : entries.implicitHeight
            flickableDirection: root.model.horizontal ? Flickable.HorizontalFlick : Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds

            Grid {
                id: entries
                columns: root.model.horizontal ? Math.max(1, root.model.dockEntries.length) : 1
                spacing: root.model.gap / 2

                Repeater {
                    model: root.model.dockEntries
                    delegate: Item {
                        id: slot
                        required property var modelData
                        width: root.model.horizontal ? 128 : dock.width - 2 * dock.spacing
                        height: 84.32 - root.model.gap

                        Text {
                            objectName: "game-scene-training-action-status"
                            visible: slot.modelData.status
                            anchors.fill: parent
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            wrapMode: Text.WordWrap
                            textFormat: Text.PlainText
                            font.weight: 700
                            color: ZelkTheme.onSurface
                            text: ApplicationLocalizationScope.revision >= 0
                                  ? ApplicationLocalizationScope.tr(slot.modelData.label) : ""
                        }

                        SceneActionDockButton {
                            objectName: "game-scene-training-action-" + slot.modelData.id
                            visible: !slot.modelData.status
                            anchors.fill: parent
                            enabled: slot.modelData.enabled
                            icon: slot.modelData.icon
                            label: ApplicationLocalizationScope.revision >= 0
                                   ? ApplicationLocalizationScope.tr(slot.modelData.label) : ""
                            pressedAction: slot.modelData.enabled ? () => root.model.pressEntry(slot.modelData.id) : null
                        }
                    }
                }
            }
        }
    }
}
