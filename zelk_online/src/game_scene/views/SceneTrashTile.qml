import QtQuick
import ZelkOnline

// The trash pile: face-up cards, the top one interactive. While every card
// flies in, an invisible tap area keeps the trash clickable.
Item {
    id: tile

    // The trash row of the board presenter.
    property var trash: ({ empty: true, cards: [] })
    property real badgeScale: 1
    property string hoverKey
    property bool targetable: false
    property string targetHaloKey
    property var tapAction: null
    property var showPreviewAction: null
    property var hidePreviewAction: null
    property SceneCardInteractionScope scope: null

    readonly property int visibleCount: trash.cards ? trash.cards.length : 0
    readonly property var layout: SceneViewStyle.pileLayout(visibleCount, badgeScale, width, height,
                                                            trash.pileKey || "", trash.layoutCount || 0)
    readonly property var topCard: trash.tapCard || ({})

    visible: !trash.empty

    Repeater {
        model: tile.layout.cards
        delegate: Item {
            id: slot
            required property var modelData
            readonly property bool isTop: modelData.index === tile.visibleCount - 1
            readonly property var card: tile.trash.cards[modelData.index]
            objectName: modelData.key
            y: modelData.top
            z: modelData.index
            width: tile.width
            height: tile.layout.cardHeight

            Item {
                visible: !slot.isTop
                anchors.fill: parent
                clip: true
                CardVisualImage {
                    anchors.fill: parent
                    radius: SceneViewStyle.imageRadius(width, height)
                    cardId: slot.card.cardId
                    cardSet: slot.card.cardSet
                    cardName: slot.card.cardName
                    fallbackLabel: slot.card.label
                }
            }

            // Only the top card is a card frame, with its halo, lift and count; the frame is
            // made for it alone, as a frame kept hidden under each card below would still be
            // walked every frame.
            Loader {
                active: slot.isTop
                anchors.fill: parent
                sourceComponent: ScenePublicRevealCardTile {
                    scope: tile.scope
                    card: slot.card
                    tileKey: tile.trash.frameKey || ""
                    hoverKey: tile.hoverKey
                    targetable: tile.targetable
                    targetHaloKey: tile.targetHaloKey
                    tapAction: tile.tapAction
                    showPreviewAction: tile.showPreviewAction
                    hidePreviewAction: tile.hidePreviewAction

                    SceneTinyBadge {
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        label: String(tile.visibleCount)
                        badgeScale: tile.badgeScale
                    }
                }
            }
        }
    }

    SceneCard {
        objectName: tile.trash.invisibleTapArea ? (tile.trash.frameKey || "") : ""
        visible: !!tile.trash.invisibleTapArea
        opacity: 0
        width: tile.width
        height: tile.height
        scope: tile.scope
        hoverKey: tile.hoverKey
        targetable: tile.targetable
        targetHaloKey: tile.targetHaloKey
        tapAction: tile.tapAction
        interactionId: tile.topCard.instanceId || ""
    }
}
