import QtQuick
import ZelkOnline

// A pile of card backs with a count badge on its top card (the deck and the
// DON!! deck). With `topDeckPreview` it is the deck while some of its top
// cards are shown elsewhere: at least one back, a second badge and no
// actions. With `revealCard` the top card is that publicly revealed card.
Item {
    id: pile

    property string imagePath: "assets/other/small/CardBack.jpg"
    property string label: "Deck"
    property int count: 0
    property real badgeScale: 1
    property string pileKey
    property string hoverKey
    property string topKey
    property string tileKey
    property bool selected: false
    property string selectedHaloKey
    property bool targetable: false
    property string targetHaloKey
    property var tapAction: null
    property var secondaryTapAction: null
    property var showPreviewAction: null
    property var hidePreviewAction: null
    property bool topHidden: false
    property bool topDeckPreview: false
    property var revealCard: null
    property SceneCardInteractionScope scope: null

    readonly property int shownCount: cards.shownCount

    ScenePileCardsModel {
        id: cards
        cardCount: pile.count
        topDeckPreview: pile.topDeckPreview
        badgeScale: pile.badgeScale
        pileWidth: pile.width
        pileHeight: pile.height
        pileKey: pile.pileKey
    }

    Repeater {
        model: cards
        delegate: Item {
            id: slot
            required property string cardKey
            required property int cardIndex
            required property real cardTop
            readonly property bool isTop: cardIndex === pile.shownCount - 1
            objectName: cardKey
            y: cardTop
            width: pile.width
            height: cards.cardHeight
            z: cardIndex

            Item {
                visible: !slot.isTop
                anchors.fill: parent
                clip: true
                CardAssetImage {
                    anchors.fill: parent
                    radius: SceneViewStyle.imageRadius(width, height)
                    assetPath: pile.imagePath
                    fallbackLabel: pile.label
                }
            }

            // Only the top card is drawn whole; the cards under it are slivers of backs.
            Loader {
                active: slot.isTop
                anchors.fill: parent
                sourceComponent: Item {
                    SceneCard {
                        visible: pile.revealCard === null
                        objectName: pile.topDeckPreview ? pile.topKey : pile.pileKey + "-top"
                        anchors.fill: parent
                        scope: pile.scope
                        opacity: pile.topHidden && !pile.topDeckPreview ? 0 : 1
                        enabled: visible && !(pile.topHidden && !pile.topDeckPreview)
                        hoverKey: pile.hoverKey
                        selected: !pile.topDeckPreview && pile.selected
                        selectedHaloKey: pile.selectedHaloKey
                        targetable: !pile.topDeckPreview && pile.targetable
                        targetHaloKey: pile.targetHaloKey
                        tapAction: pile.topDeckPreview ? null : pile.tapAction
                        secondaryTapAction: pile.topDeckPreview ? null : pile.secondaryTapAction

                        CardAssetImage {
                            anchors.fill: parent
                            radius: SceneViewStyle.imageRadius(width, height)
                            assetPath: pile.imagePath
                            fallbackLabel: pile.label
                        }
                        SceneTinyBadge {
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            label: String(pile.count)
                            badgeScale: pile.badgeScale
                        }
                    }

                    ScenePublicRevealCardTile {
                        visible: pile.revealCard !== null
                        anchors.fill: parent
                        scope: pile.scope
                        card: pile.revealCard || ({})
                        tileKey: pile.tileKey
                        hoverKey: pile.hoverKey
                        selected: pile.selected
                        selectedHaloKey: pile.selectedHaloKey
                        targetable: pile.targetable
                        targetHaloKey: pile.targetHaloKey
                        tapAction: pile.tapAction
                        previewEnabled: true
                        showPreviewAction: pile.showPreviewAction
                        hidePreviewAction: pile.hidePreviewAction
                    }

                    SceneTinyBadge {
                        visible: pile.topDeckPreview || pile.revealCard !== null
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        z: 10
                        label: String(pile.count)
                        badgeScale: pile.badgeScale
                    }
                }
            }
        }
    }
}
