import QtQuick
import QtQuick.Controls
import ZelkOnline

// The whole match table: its 19 layers from bottom to top, each placed where the presenter
// fits it. A layer's view comes from its slot; a slot left empty shows what the table
// draws itself (the playmat, its cards and piles, the own hand, the arrow, the dock with
// the legal actions) or nothing. Every loaded view finds its layer row in `parent.row`
// (key, layer, x, y, width, height), the presenter in `parent.presenter` and the card
// interaction scope in `parent.scope`.
Item {
    id: table

    required property SceneTablePresenter presenter
    // The match screen page, for the dock's actions and texts until the dock is placed here.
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

    readonly property var slotByLayer: [null, playmatBoard || defaultBoard, playmatBoard || defaultBoard,
        opponentHandStrip || defaultOpponentHand, publicSecondHandStrip, desktopSidePanel || defaultSidePanel,
        playerHandStrip || defaultPlayerHand, revealedCardsStrip, preparedHandStrip, motionFlights,
        draggedCardVisual, defaultCombatArrow, gameOverResult, matchClock, defaultNotificationDot, spectatorCount,
        discardViewer, deckSearchOverlay, actionDock || defaultDock, cardPreviewPanel]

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
                sourceComponent: table.slotByLayer[layer.model.layer] || null
            }
        }
    }

    // ---- what the table draws in a slot left empty

    Component {
        id: defaultBoard

        Item {
            id: board
            readonly property bool isOpponent: parent && parent.row ? parent.row.layer === 1 : false
            readonly property var values: isOpponent ? table.presenter.opponentBoard : table.presenter.selfBoard
            readonly property string side: isOpponent ? "opponent" : "self"
            objectName: isOpponent ? "game-scene-board-opponent" : "game-scene-board-self"

            ScenePlaymatSurface {
                anchors.fill: parent
                isOpponent: board.isOpponent
                playmatId: board.isOpponent ? table.presenter.opponentPlaymatId : table.presenter.selfPlaymatId
            }

            SceneCountedBackCard {
                x: board.values.deckRect.x
                y: board.values.deckRect.y
                width: board.values.deckRect.width
                height: board.values.deckRect.height
                count: board.values.deckCount
                badgeScale: board.values.scale
                scope: slotScope.scope
                objectName: pileKey
                pileKey: "game-scene-stack-" + board.side + "-deck"
                hoverKey: "game-scene-hover-" + board.side + "-deck"
                targetable: board.values.targetableDeckIds.length > 0
                selected: board.values.deckSelectedForTraining
                tapAction: board.values.targetableDeckIds.length > 0
                           ? function() { table.presenter.deckTap(board.isOpponent, board.values.targetableDeckIds[0]) }
                           : null
            }

            SceneCountedBackCard {
                x: board.values.donDeckRect.x
                y: board.values.donDeckRect.y
                width: board.values.donDeckRect.width
                height: board.values.donDeckRect.height
                imagePath: "assets/other/small/DonBack.jpg"
                label: "DON"
                count: board.values.donDeckCount
                badgeScale: board.values.scale
                scope: slotScope.scope
                objectName: pileKey
                pileKey: "game-scene-stack-" + board.side + "-don-deck"
                hoverKey: "game-scene-hover-" + board.side + "-don-deck"
                targetable: board.values.donDeckTargetable
                selected: board.values.donDeckSelectedForTraining
                tapAction: function() { table.presenter.donDeckTap(board.isOpponent) }
                secondaryTapAction: board.isOpponent ? null : function() { table.presenter.donDeckSecondaryTap(false) }
            }

            SceneCountedBackCard {
                x: board.values.lifeRect.x
                y: board.values.lifeRect.y
                width: board.values.lifeRect.width
                height: board.values.lifeRect.height
                label: "Life"
                count: board.values.lifeCount
                badgeScale: board.values.scale
                scope: slotScope.scope
                objectName: pileKey
                pileKey: "game-scene-stack-" + board.side + "-life"
                hoverKey: "game-scene-hover-" + board.side + "-life"
                targetable: board.values.lifeChoicePending
            }

            // The trash as its count until the board's trash tile is placed here.
            Item {
                objectName: "game-scene-trash-count-" + board.side
                x: board.values.trashRect.x
                y: board.values.trashRect.y
                width: board.values.trashRect.width
                height: board.values.trashRect.height
                SceneTinyBadge {
                    anchors.centerIn: parent
                    visible: board.values.trashCount > 0
                    label: String(board.values.trashCount)
                    badgeScale: board.values.scale
                }
                TapHandler { onTapped: table.presenter.trashTap(board.isOpponent) }
            }

            SceneCostDonLayer {
                layerModel: board.isOpponent ? table.presenter.opponentDons : table.presenter.selfDons
                scope: slotScope.scope
            }

            SceneBoardCardLayer {
                layerModel: board.isOpponent ? table.presenter.opponentCards : table.presenter.selfCards
                scope: slotScope.scope
            }

            QtObject {
                id: slotScope
                readonly property SceneCardInteractionScope scope: board.parent ? board.parent.scope : null
            }
        }
    }

    Component {
        id: defaultOpponentHand

        Item {
            id: lane
            objectName: "game-scene-opponent-hand"
            readonly property int count: table.presenter.opponentBoard.handCount || 0
            readonly property real step: count > 1 ? Math.min(table.presenter.cardWidth,
                                                              (width - table.presenter.cardWidth) / (count - 1))
                                                   : 0
            Repeater {
                model: lane.count
                CardAssetImage {
                    required property int index
                    x: index * lane.step
                    width: table.presenter.cardWidth
                    height: table.presenter.cardHeight
                    assetPath: "assets/other/small/CardBack.jpg"
                    fallbackLabel: "Hand"
                }
            }
        }
    }

    Component {
        id: defaultPlayerHand

        Item {
            id: hand
            objectName: "game-scene-player-hand"
            readonly property SceneCardInteractionScope cardScope: parent ? parent.scope : null

            Repeater {
                model: table.presenter.selfHand
                delegate: SceneCard {
                    id: handCard
                    required property var model
                    objectName: "game-scene-hand-card-" + model.key
                    x: model.x
                    y: model.y
                    width: model.width
                    height: model.height
                    opacity: model.hidden ? 0 : 1
                    scope: hand.cardScope
                    hoverKey: "game-scene-hover-hand-" + model.key
                    selected: model.selected
                    targetable: model.targetable
                    readonly property string cardKey: model.key
                    tapAction: function() { table.presenter.handCardTap(cardKey) }
                    secondaryTapAction: function() { table.presenter.handCardSecondaryTap(cardKey) }

                    CardVisualImage {
                        anchors.fill: parent
                        cardId: handCard.model.cardId
                        cardSet: handCard.model.cardSet
                        cardName: handCard.model.cardName
                        fallbackLabel: handCard.model.label
                    }
                }
            }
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
        id: defaultNotificationDot

        Rectangle {
            objectName: "game-scene-menu-notification-dot"
            radius: width / 2
            color: ZelkTheme.error
            border.width: 1.5
            border.color: ZelkTheme.surface
        }
    }

    // The legal actions, the pending prompt and the error, until the action dock is placed here.
    Component {
        id: defaultDock

        Item {
            id: dock
            clip: true
            // Reported, not bound: the presenter's every rebuild would read as a loop.
            function report() { table.presenter.dockDesiredHeight = column.implicitHeight + table.presenter.gap }
            Component.onCompleted: report()

            Rectangle {
                anchors.fill: parent
                radius: 12
                color: ZelkTheme.surfaceContainerHigh
                border.color: ZelkTheme.outlineVariant
            }

            Column {
                id: column
                onImplicitHeightChanged: dock.report()
                x: table.presenter.gap / 2
                y: table.presenter.gap / 2
                width: dock.width - table.presenter.gap
                spacing: 8

                Label {
                    objectName: "game-scene-pending-prompt"
                    width: parent.width
                    visible: text.length > 0
                    text: table.page ? table.page.pendingPrompt : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZelkTheme.primary
                    font.pixelSize: 15
                }
                Label {
                    objectName: "game-scene-error"
                    width: parent.width
                    visible: text.length > 0
                    text: table.page ? table.page.errorText : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: ZelkTheme.error
                }
                Flow {
                    objectName: "game-scene-actions"
                    width: parent.width
                    spacing: 8

                    ZelkButton {
                        objectName: "game-scene-play-from-here"
                        visible: table.page !== null && table.page.canPlayFromHere
                        kind: ZelkButton.Kind.FilledTonal
                        text: "Play from here"
                        pressedAction: function() { table.page.playFromHere() }
                    }
                    Repeater {
                        model: table.page ? table.page.actionLabels : []

                        ZelkButton {
                            required property string modelData
                            required property int index
                            objectName: "game-scene-action-" + index
                            kind: ZelkButton.Kind.Outlined
                            text: modelData
                            pressedAction: function() { table.page.submitAction(index) }
                        }
                    }
                }
            }
        }
    }
}
