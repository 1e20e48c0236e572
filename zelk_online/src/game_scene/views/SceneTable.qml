import QtQuick
import QtQuick.Controls
import ZelkOnline

// The whole match table: its 19 layers from bottom to top, each placed where the presenter
// fits it. A layer's view comes from its slot; a slot left empty shows what the table
// draws itself (both playmat boards, both hands, the arrow, the dock with the legal
// actions) or nothing. Every loaded view finds its layer row in `parent.row`
// (key, layer, x, y, width, height), the presenter in `parent.presenter` and the card
// interaction scope in `parent.scope`.
Item {
    id: table

    required property SceneTablePresenter presenter
    // The match screen page: the side panel's summary, the pointer routing and the card scope's handlers.
    property var page: null

    // Slots: one Component per child view, filled as each view lands.
    property Component playmatBoard: null
    property Component opponentHandStrip: null
    property Component publicSecondHandStrip: null
    property Component desktopSidePanel: null
    property Component playerHandStrip: null
    property Component revealedCardsStrip: null
    property Component preparedHandStrip: null
    property Component motionFlights: null
    property Component draggedCardVisual: null
    property Component gameOverResult: null
    property Component matchClock: null
    property Component spectatorCount: null
    property Component discardViewer: null
    property Component deckSearchOverlay: null
    property Component actionDock: null
    property Component cardPreviewPanel: null
    // The motion layer the flights slot shows (set by it), for the flights under the deck piles.
    property SceneMotionLayer motionLayerItem: null

    readonly property var slotByLayer: [null, playmatBoard || defaultBoard, playmatBoard || defaultBoard,
        opponentHandStrip || defaultOpponentHand, publicSecondHandStrip, desktopSidePanel || defaultSidePanel,
        playerHandStrip || defaultPlayerHand, revealedCardsStrip, preparedHandStrip, motionFlights,
        draggedCardVisual || defaultDragVisual, defaultCombatArrow, gameOverResult || defaultGameOverResult, matchClock || defaultMatchClock,
        defaultNotificationDot, spectatorCount || defaultSpectatorCount,
        discardViewer, deckSearchOverlay, actionDock || defaultDock, cardPreviewPanel || defaultCardPreview]

    objectName: "game-scene-table"

    Binding { target: table.presenter; property: "availableWidth"; value: table.width }
    Binding { target: table.presenter; property: "availableHeight"; value: table.height }

    Rectangle {
        anchors.fill: parent
        color: ZelkTheme.background
    }

    SceneCardInteractionScope {
        id: cardScope
        hoverEnabled: table.presenter.hoverEnabled
        viewportWidth: table.width
        viewportHeight: table.height
    }

    // Clicks on empty table space, and every pointer of the table for the screen's drags and
    // sweeps; neither takes an event from the cards.
    SceneEmptySelectionDetector {
        id: emptySelection
        objectName: "game-scene-empty-selection"
        anchors.fill: parent
        handlerObject: table.page ? table.page.emptyClickTarget : null

        SceneTablePointerListener {
            id: pointerListener
            objectName: "game-scene-table-pointer"
            anchors.fill: parent
            target: table.page ? table.page.tablePointerTarget : null

            Repeater {
                model: table.presenter.layers

                delegate: Item {
                    id: layer
                    required property var model
                    objectName: model.key
                    x: model.x
                    y: model.y
                    width: model.width
                    height: model.height
                    z: model.layer
                    enabled: !model.ignoresPointer

                    Loader {
                        id: slot
                        readonly property var row: layer.model
                        readonly property Item tableView: table
                        readonly property SceneTablePresenter presenter: table.presenter
                        readonly property SceneCardInteractionScope scope: cardScope
                        anchors.fill: parent
                        sourceComponent: table.slotByLayer[layer.model.layer]
                                         || table.choiceSlotByLayer[layer.model.layer] || null
                    }
                }
            }
        }
    }

    Component.onCompleted: if (table.page && table.page.bindTable) table.page.bindTable(pointerListener, cardScope)

    // ---- what the table draws in a slot left empty

    Component {
        id: defaultBoard

        // The board places itself in table coordinates; its layer row is where the slot sits.
        Item {
            id: boardSlot
            readonly property var row: parent ? parent.row : null
            readonly property bool isOpponent: row ? row.layer === 1 : false
            // While the trash viewer covers the table, the software renderer draws the
            // board as its picture: the tiles gliding over it then repaint one image
            // beneath them instead of every view of the board. The picture reaches past
            // the frame by `reach` for the glows and badges drawn over its edge.
            readonly property bool still: table.presenter.trashViewer.shown
                                          && GraphicsInfo.api === GraphicsInfo.Software
            readonly property real reach: 48

            ScenePlaymatBoard {
                id: playmat
                presenter: boardSlot.isOpponent ? table.presenter.opponentBoardPresenter
                                                : table.presenter.selfBoardPresenter
                scope: boardSlot.parent ? boardSlot.parent.scope : null
                x: presenter.frame.x - (boardSlot.row ? boardSlot.row.x : 0)
                y: presenter.frame.y - (boardSlot.row ? boardSlot.row.y : 0)
                motionLayer: table.motionLayerItem
                underDeckMotionLayer: Component {
                    SceneMotionUnderDeckLayer {
                        motionLayer: table.motionLayerItem
                        playerId: playmat.presenter.playerId
                        originX: playmat.presenter.frame.x + playmat.presenter.board.x
                        originY: playmat.presenter.frame.y + playmat.presenter.board.y
                    }
                }
            }

            ShaderEffectSource {
                id: boardSource
                visible: false
                sourceItem: boardSlot.still ? playmat : null
                hideSource: boardSlot.still
                textureMirroring: ShaderEffectSource.NoMirroring
                sourceRect: Qt.rect(-boardSlot.reach, -boardSlot.reach, playmat.width + 2 * boardSlot.reach,
                                    playmat.height + 2 * boardSlot.reach)
            }

            SceneSourcePicture {
                objectName: "game-scene-board-picture-" + (boardSlot.isOpponent ? "opponent" : "self")
                visible: boardSlot.still
                source: boardSource
                x: playmat.x - boardSlot.reach
                y: playmat.y - boardSlot.reach
                width: playmat.width + 2 * boardSlot.reach
                height: playmat.height + 2 * boardSlot.reach
            }
        }
    }

    Component {
        id: defaultOpponentHand

        // The other seat's hand face up where it may be shown, else its backs.
        Loader {
            id: opponentHandSlot
            readonly property SceneCardInteractionScope scope: parent ? parent.scope : null
            sourceComponent: table.presenter.opponentHandVisible ? localSelfHand : opponentBacks

            Component {
                id: opponentBacks

                SceneHandStripOpponent {
                    stripModel: table.presenter.opponentHandStrip
                    scope: opponentHandSlot.scope
                }
            }

            Component {
                id: localSelfHand

                SceneHandStripLocalSelf {
                    stripModel: table.presenter.localSelfHandStrip
                    scope: opponentHandSlot.scope
                }
            }
        }
    }

    Component {
        id: defaultPlayerHand

        SceneHandStrip {
            stripModel: table.presenter.playerHandStrip
            scope: parent ? parent.scope : null
        }
    }

    Component {
        id: defaultSidePanel

        Rectangle {
            objectName: "game-scene-side-panel"
            radius: 10
            color: ZelkTheme.surfaceContainerHigh
            border.color: ZelkTheme.outlineVariant
            clip: true

            Label {
                anchors.fill: parent
                anchors.margins: 12
                text: table.page ? table.page.matchSummary : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: ZelkTheme.onSurface
                font.pixelSize: 14
            }
        }
    }

    Component {
        id: defaultCombatArrow

        SceneCombatArrowLayer {
            start: table.presenter.arrowStart
            end: table.presenter.arrowEnd
            strokeWidth: table.presenter.arrowStroke
            headSize: table.presenter.arrowHead
        }
    }

    Component {
        id: defaultCardPreview
        SceneCardPreviewPanel { preview: table.presenter.cardPreview || null }
    }

    Component {
        id: defaultGameOverResult
        SceneGameOverResult { overlays: table.presenter.statusOverlays }
    }

    Component {
        id: defaultMatchClock
        SceneMatchClockBox { clock: table.presenter.matchClock }
    }

    // The slot's left edge is where the count ends: it grows to the left, as wide as its text.
    Component {
        id: defaultSpectatorCount
        Item {
            SceneSpectatorCount {
                anchors.right: parent.right
                anchors.top: parent.top
                ownSpectatorCount: table.presenter.ownSpectatorCount
                otherSpectatorCount: table.presenter.otherSpectatorCount
            }
        }
    }

    Component {
        id: defaultNotificationDot

        Rectangle {
            objectName: "game-scene-menu-notification-dot"
            radius: width / 2
            color: ZelkTheme.error
            border.width: 1.5
            border.color: ZelkTheme.surface
        }
    }

    // The dock sizes itself from its model; the presenter fits the table to that height.
    Component {
        id: defaultDock

        SceneActionDock {
            dockModel: table.presenter.actionDock
        }
    }

    // ---- the pending choices' views, drawn where their slot is left empty

    // By layer: the public second hand (4), the revealed cards (7), the prepared hand (8),
    // the trash viewer (16) and the deck search (17).
    readonly property var choiceSlotByLayer: ({ 4: defaultPublicSecondHand, 7: defaultRevealedStrip,
                                                8: defaultPreparedStrip, 16: defaultDiscardViewer,
                                                17: defaultDeckSearch })

    // The host through which the screen opens a card's actions: the card preview dialog
    // with the card's selection actions below it.
    readonly property SceneSelectedCardActions selectedCardActions: table.presenter.selectedCardActions

    SceneCardPreviewDialog {
        objectName: "game-scene-selected-card-actions-host"
        anchors.fill: parent
        dialogModel: table.presenter.cardActionsDialog
        // A card's actions open only while the table is shown.
        Component.onCompleted: dialogModel.mounted = true
        Component.onDestruction: if (dialogModel) dialogModel.mounted = false
        footer: Component {
            SceneCardActionsFooter {
                dockModel: table.presenter.actionDock
                cardActions: table.presenter.selectedCardActions
            }
        }
    }

    Component {
        id: defaultPublicSecondHand
        SceneSecondHandStripPublic {
            stripModel: table.presenter.publicSecondHandStrip
            scope: parent ? parent.scope : null
        }
    }

    Component {
        id: defaultRevealedStrip
        SceneSecondHandStrip {
            stripModel: table.presenter.revealedStrip
            scope: parent ? parent.scope : null
        }
    }

    Component {
        id: defaultPreparedStrip
        SceneSecondHandStrip {
            stripModel: table.presenter.preparedStrip
            scope: parent ? parent.scope : null
        }
    }

    // The overlays cover the whole table; their layer rows are the viewport.
    Component {
        id: defaultDiscardViewer
        SceneTrashViewerOverlay {
            viewer: table.presenter.trashViewer
            scope: parent ? parent.scope : null
        }
    }

    Component {
        id: defaultDeckSearch
        SceneDeckSearchOverlay {
            overlayModel: table.presenter.deckSearch
            scope: parent ? parent.scope : null
        }
    }

    // ---- the picture that follows the pointer once the dragged card has left its lane
    Component {
        id: defaultDragVisual
        SceneDraggedCardVisual {
            objectName: "game-scene-drag-visual"
            visual: table.presenter.dragVisual
            transform: SceneMotionPressOffset { row: table.presenter.dragVisual }
            scope: parent ? parent.scope : null
        }
    }

    // ---- the motion layer: every flight is drawn over the table, above the boards and hands,
    // unless a slot of its own is given.
    Component {
        id: defaultMotionFlights
        SceneMotionLayerView { }
    }
    Item {
        Component.onCompleted: if (!table.motionFlights) table.motionFlights = defaultMotionFlights
    }
}
