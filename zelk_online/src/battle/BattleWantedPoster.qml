import QtQuick
import ZelkOnline

// The bounty poster of the selected deck: the wanted poster drawn on its
// 500 × 705 canvas, or the Keelmark reward poster for the leaders of that
// design. Both share one click region, the deck choice.
Item {
    id: poster

    // The name to print, in upper case on the poster.
    property string name: ""
    property string leaderId: ""
    property string leaderSet: ""
    property bool keelmark: false
    // How far the leader's picture moves down, as a fraction of its frame.
    property real pictureOffset: 0.38
    // Shown instead of the bounty when not empty.
    property string statusLabel: ""
    property real bounty: 0
    property var tapAction: null

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    Item {
        id: wanted
        objectName: "battle-wanted-poster"
        visible: !poster.keelmark
        anchors.fill: parent

        function element(name) { return BattlePosterValues.wantedElement(name, width, height) }

        Image {
            anchors.fill: parent
            source: "qrc:/ZelkOnline/resources/assets/ui/battle/wanted_poster_blank.webp"
            fillMode: Image.Stretch
            smooth: true
            mipmap: true
        }

        BattlePosterElementText {
            tuning: wanted.element("wanted")
            text: poster.tr("WANTED")
        }

        Item {
            id: wantedFrame
            readonly property rect share: BattlePosterValues.wantedPictureFrame
            x: share.x * wanted.width
            y: share.y * wanted.height
            width: share.width * wanted.width
            height: share.height * wanted.height
            clip: true

            CardVisualImage {
                visible: poster.leaderId.length > 0
                anchors.fill: parent
                cardId: poster.leaderId
                cardSet: poster.leaderSet
                cardName: poster.name
                large: true
                fillMode: Image.PreserveAspectFit
                filterQuality: 2
                transform: [
                    Scale {
                        origin.x: wantedFrame.width / 2
                        origin.y: wantedFrame.height / 2
                        xScale: BattlePosterValues.wantedPictureScale
                        yScale: BattlePosterValues.wantedPictureScale
                    },
                    Translate { y: poster.pictureOffset * wantedFrame.height }
                ]
            }
        }

        BattlePosterElementText {
            tuning: wanted.element("deadOrAlive")
            text: poster.tr("DEAD OR ALIVE")
        }

        BattlePosterElementText {
            objectName: "battle-wanted-poster-name"
            tuning: wanted.element("leader")
            text: poster.name.toUpperCase()
            roundMiddleDots: true
        }

        // The bounty: the Pennick glyph and the number, scaled down to fit and
        // centred; or the status label as it is, untranslated.
        Item {
            id: bountyBox
            readonly property var tuning: wanted.element("bounty")
            x: tuning.x
            y: tuning.y
            width: tuning.width
            height: tuning.height

            Item {
                id: bountyRow
                visible: poster.statusLabel.length === 0
                readonly property real glyphHeight: bountyBox.tuning.fontSize * 1.18
                readonly property real glyphWidth: glyphHeight * 241 / 381
                readonly property real gap: Math.max(0, bountyBox.tuning.wordSpacing)
                readonly property real naturalWidth: glyphWidth + gap + amount.implicitWidth
                readonly property real naturalHeight: Math.max(glyphHeight, amount.implicitHeight)
                readonly property real fit: naturalWidth > 0 && naturalHeight > 0
                                            ? Math.min(1, bountyBox.width / naturalWidth, bountyBox.height / naturalHeight) : 1
                width: naturalWidth
                height: naturalHeight
                anchors.centerIn: parent
                scale: fit

                PennickSymbol {
                    objectName: "battle-wanted-pennick"
                    anchors.verticalCenter: parent.verticalCenter
                    width: bountyRow.glyphWidth
                    height: bountyRow.glyphHeight
                    color: BattlePosterValues.ink
                }

                Text {
                    id: amount
                    objectName: "battle-wanted-bounty"
                    x: bountyRow.glyphWidth + bountyRow.gap
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    // Read again when the language changes: its digit groups follow the language shown.
                    text: ApplicationLocalizationScope.revision >= 0 ? BattlePosterValues.wantedText(poster.bounty) : ""
                    color: BattlePosterValues.ink
                    lineHeightMode: Text.ProportionalHeight
                    lineHeight: 1.0
                    font.family: bountyBox.tuning.family
                    font.pixelSize: Math.max(1, bountyBox.tuning.fontSize)
                    font.weight: bountyBox.tuning.weight
                    font.letterSpacing: bountyBox.tuning.letterSpacing
                    font.wordSpacing: bountyBox.tuning.wordSpacing
                }
            }

            BattlePosterText {
                objectName: "battle-wanted-status"
                visible: poster.statusLabel.length > 0
                anchors.fill: parent
                text: poster.statusLabel
                color: BattlePosterValues.ink
                fontFamily: "Tinos"
                fontSize: Math.max(1, bountyBox.tuning.fontSize)
                fontWeight: 900
                letterSpacing: 0.002 * wanted.width
                wordSpacing: bountyBox.tuning.wordSpacing
            }
        }

        BattlePosterElementText {
            tuning: wanted.element("issuer")
            text: poster.tr("TIDEWAKE HARBOUR WATCH")
        }
    }

    BattleKeelmarkPoster {
        objectName: "battle-keelmark-poster"
        visible: poster.keelmark
        anchors.fill: parent
        name: poster.name
        leaderId: poster.leaderId
        leaderSet: poster.leaderSet
        pictureOffset: poster.pictureOffset
        statusLabel: poster.statusLabel
        bounty: poster.bounty
    }

    ReleaseActionInkWell {
        objectName: "battle-ranked-selected-deck"
        anchors.fill: parent
        tapAction: poster.tapAction
    }
}
