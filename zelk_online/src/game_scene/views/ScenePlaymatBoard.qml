import QtQuick
import ZelkOnline

// One player's half of the table, placed in its hit-test frame: the frame
// covers the Life column that hangs over the playmat's edge, the board's own
// layers sit at the frame's origin and the Life slots lie on top. Everything
// shown and every tap is the presenter's; this file only lays out and binds.
Item {
    id: frame

    required property ScenePlaymatBoardPresenter presenter
    property SceneCardInteractionScope scope: null
    // Flights that end in this player's deck, in board coordinates: above the
    // board cards and below the deck pile.
    property Component underDeckMotionLayer: null
    // The table's motion layer, whose DON!! moving to a board card the cost area draws.
    property SceneMotionLayer motionLayer: null

    objectName: presenter.boardKey
    x: presenter.frame.x
    y: presenter.frame.y
    width: presenter.frame.width
    height: presenter.frame.height

    Item {
        objectName: frame.presenter.frameKey
        x: frame.presenter.board.x
        y: frame.presenter.board.y
        width: frame.presenter.board.width
        height: frame.presenter.board.height
        enabled: false
    }

    Item {
        id: board
        x: frame.presenter.board.x
        y: frame.presenter.board.y
        width: frame.presenter.board.width
        height: frame.presenter.board.height

        readonly property var combat: frame.presenter.combatPower
        readonly property var costCount: frame.presenter.costDonCount
        readonly property var selector: frame.presenter.costAreaSelector
        readonly property var deck: frame.presenter.deckPile
        readonly property var donDeck: frame.presenter.donDeckPile
        readonly property var trash: frame.presenter.trash
        readonly property var dragged: frame.presenter.draggedDonGroup

        ScenePlaymatSurface {
            anchors.fill: parent
            isOpponent: frame.presenter.isOpponent
            playmatId: frame.presenter.playmatId
        }

        Item {
            visible: board.costCount.shown
            x: board.costCount.x
            y: board.costCount.y
            width: board.costCount.width
            height: board.costCount.height
            enabled: false

            SceneTinyBadge {
                objectName: board.costCount.key
                anchors.centerIn: parent
                label: board.costCount.label
                badgeScale: frame.presenter.scale
            }
        }

        Item {
            objectName: board.combat.key
            x: board.combat.x
            y: board.combat.y
            width: board.combat.width
            height: board.combat.height
            enabled: false

            Item {
                visible: !board.combat.shown
                objectName: board.combat.shown ? "" : board.combat.valueKey
                anchors.centerIn: parent
                width: 0
                height: 0
            }

            Item {
                id: powerValue
                visible: board.combat.shown
                objectName: board.combat.shown ? board.combat.valueKey : ""
                anchors.centerIn: parent
                width: caption.implicitWidth
                height: caption.implicitHeight
                readonly property color ink: board.combat.losing ? ZelkTheme.error : "white"

                // Two glows in the text's own colour.
                Repeater {
                    model: 2
                    delegate: ZelkTextShadow {
                        required property int index
                        anchors.fill: caption
                        anchors.margins: -reach
                        text: caption.text
                        font: caption.font
                        blur: board.combat.glowBlurs[index]
                        color: Qt.rgba(powerValue.ink.r, powerValue.ink.g, powerValue.ink.b,
                                       board.combat.glowOpacities[index])
                    }
                }

                AppText {
                    id: caption
                    label: board.combat.text
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: Math.max(1, board.combat.fontSize)
                    font.weight: 900
                    font.letterSpacing: 0
                    lineHeight: 1.0
                    color: powerValue.ink
                }
            }
        }

        SceneAttachedDonLane {
            anchors.fill: parent
            laneModel: frame.presenter.attachedDonLanes
            scope: frame.scope
        }

        ReleaseActionInkWell {
            visible: board.selector.shown
            objectName: board.selector.shown ? board.selector.key : ""
            x: board.selector.x
            y: board.selector.y
            width: board.selector.width
            height: board.selector.height
            tapAction: () => frame.presenter.costAreaSelectorTap()

            Rectangle {
                objectName: board.selector.selectedKey
                anchors.fill: parent
                radius: board.selector.radius
                color: "transparent"
                border.width: board.selector.selected ? board.selector.borderWidth : 0
                border.color: board.selector.selected ? ZelkTheme.primary : "transparent"
                Behavior on border.color { ColorAnimation { duration: 110; easing.type: Easing.OutCubic } }

                Rectangle {
                    visible: board.selector.selected
                    anchors.fill: parent
                    anchors.margins: -7
                    radius: parent.radius + 7
                    color: "transparent"
                    border.width: 7
                    border.color: Qt.rgba(ZelkTheme.primary.r, ZelkTheme.primary.g, ZelkTheme.primary.b, 0.35)
                }
            }
        }

        SceneCostDonLayer {
            anchors.fill: parent
            layerModel: frame.presenter.costDonLayer
            scope: frame.scope
            motionLayer: frame.motionLayer
        }

        SceneBoardCardLayer {
            anchors.fill: parent
            layerModel: frame.presenter.cardLayer
            scope: frame.scope
        }

        Loader {
            anchors.fill: parent
            active: frame.underDeckMotionLayer !== null
            sourceComponent: frame.underDeckMotionLayer
        }

        SceneCountedBackCard {
            objectName: board.deck.pileKey
            x: board.deck.x
            y: board.deck.y
            width: board.deck.width
            height: board.deck.height
            scope: frame.scope
            count: board.deck.count
            label: "Deck"
            badgeScale: frame.presenter.scale
            pileKey: board.deck.pileKey
            hoverKey: board.deck.hoverKey
            topKey: board.deck.topKey
            tileKey: board.deck.tileKey
            topDeckPreview: board.deck.variant === "topDeckPreview"
            revealCard: board.deck.variant === "publicReveal" ? board.deck.revealCard : null
            selected: board.deck.selected
            selectedHaloKey: board.deck.selectedKey
            targetable: board.deck.targetable
            targetHaloKey: board.deck.targetKey
            tapAction: board.deck.tappable ? () => frame.presenter.deckTap() : null
            showPreviewAction: preview => frame.presenter.showPreview(preview)
            hidePreviewAction: id => frame.presenter.hidePreview(id)
        }

        SceneTrashTile {
            x: board.trash.x
            y: board.trash.y
            width: board.trash.width
            height: board.trash.height
            scope: frame.scope
            trash: board.trash.tile
            badgeScale: frame.presenter.scale
            hoverKey: board.trash.hoverKey
            targetable: board.trash.targetable
            targetHaloKey: board.trash.targetKey
            tapAction: () => frame.presenter.trashTap()
            showPreviewAction: preview => frame.presenter.showPreview(preview)
            hidePreviewAction: id => frame.presenter.hidePreview(id)
        }

        SceneCountedBackCard {
            objectName: board.donDeck.pileKey
            x: board.donDeck.x
            y: board.donDeck.y
            width: board.donDeck.width
            height: board.donDeck.height
            scope: frame.scope
            imagePath: "assets/other/small/DonBack.jpg"
            label: "DON"
            count: board.donDeck.count
            badgeScale: frame.presenter.scale
            pileKey: board.donDeck.pileKey
            hoverKey: board.donDeck.hoverKey
            selected: board.donDeck.selected
            selectedHaloKey: board.donDeck.selectedKey
            targetable: board.donDeck.targetable
            targetHaloKey: board.donDeck.targetKey
            topHidden: board.donDeck.topHidden
            tapAction: board.donDeck.tappable ? () => frame.presenter.donDeckTap() : null
            secondaryTapAction: board.donDeck.secondaryTappable ? () => frame.presenter.donDeckSecondaryTap() : null
        }

        SceneTargetableCostDonHitLayer {
            visible: frame.presenter.showTargetableDonHitLayer
            enabled: visible
            anchors.fill: parent
            layerModel: frame.presenter.costDonLayer
            isOpponent: frame.presenter.isOpponent
        }

        SceneDraggedDonGroup {
            visible: board.dragged.shown
            x: board.dragged.shown ? board.dragged.x : 0
            y: board.dragged.shown ? board.dragged.y : 0
            width: board.dragged.shown ? board.dragged.width : 0
            height: board.dragged.shown ? board.dragged.height : 0
            dons: board.dragged.shown ? board.dragged.dons : []
            targetable: !!board.dragged.targetable
            scope: frame.scope
        }
    }

    // The top Life card (index 0) is drawn last, so it lies on top.
    Repeater {
        model: frame.presenter.lifeSlots
        delegate: Item {
            id: slot
            required property var model
            objectName: model.kind === "publicReveal" ? "" : model.tileKey
            x: model.x
            y: model.y
            width: model.width
            height: model.height
            z: model.z
            opacity: model.hidden ? 0 : 1
            enabled: !model.hidden

            SceneLifeTile {
                visible: slot.model.kind === "faceDown" || slot.model.kind === "known"
                anchors.fill: parent
                scope: frame.scope
                kind: slot.model.kind
                card: slot.model.card
                hoverKey: slot.model.hoverKey
                selected: slot.model.selected
                selectionOrder: slot.model.selectionOrder
                selectedHaloKey: slot.model.selectedKey
                targetable: slot.model.targetable
                targetHaloKey: slot.model.targetKey
                tapAction: slot.model.tappable ? () => frame.presenter.lifeTap(slot.model.index) : null
                previewEnabled: slot.model.preview
                showPreviewAction: preview => frame.presenter.showPreview(preview)
                hidePreviewAction: id => frame.presenter.hidePreview(id)
            }

            ScenePublicRevealCardTile {
                visible: slot.model.kind === "publicReveal"
                anchors.fill: parent
                scope: frame.scope
                card: slot.model.card
                tileKey: slot.model.kind === "publicReveal" ? slot.model.tileKey : ""
                hoverKey: slot.model.hoverKey
                hoverDirection: SceneCard.Right
                selected: slot.model.selected
                selectionOrder: slot.model.selectionOrder
                selectedHaloKey: slot.model.selectedKey
                targetable: slot.model.targetable
                targetHaloKey: slot.model.targetKey
                tapAction: slot.model.tappable ? () => frame.presenter.lifeTap(slot.model.index) : null
                previewEnabled: slot.model.preview
                showPreviewAction: preview => frame.presenter.showPreview(preview)
                hidePreviewAction: id => frame.presenter.hidePreview(id)
            }
        }
    }
}
