import QtQuick
import ZelkOnline

// The Keelmark reward poster, laid out at the size it is given: the oval
// portrait, the red title, the bounty as crowns, stars and diamonds (or the
// status label, translated) and the leader's name.
Item {
    id: poster

    property string name: ""
    property string leaderId: ""
    property string leaderSet: ""
    property real pictureOffset: 0.2533
    property string statusLabel: ""
    property real bounty: 0

    readonly property var tuning: BattlePosterValues.keelmark

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    Image {
        anchors.fill: parent
        source: "qrc" + BattlePosterValues.keelmarkBackground
        fillMode: Image.Stretch
        smooth: true
        mipmap: true
    }

    // The portrait, clipped to an oval.
    Item {
        id: portrait
        readonly property rect share: poster.tuning.portrait
        x: share.x * poster.width
        y: share.y * poster.height
        width: share.width * poster.width
        height: share.height * poster.height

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
                    origin.x: portrait.width / 2
                    origin.y: portrait.height / 2
                    xScale: poster.tuning.pictureScale
                    yScale: poster.tuning.pictureScale
                },
                Translate { y: poster.pictureOffset * portrait.height }
            ]
        }

        // The poster's own artwork over the frame's corners leaves an oval.
        BattleOvalMatte {
            anchors.fill: parent
            imageSource: BattlePosterValues.keelmarkBackground
            imageShare: portrait.share
        }
    }

    BattlePosterText {
        x: (poster.width - width) / 2
        y: poster.tuning.titleTop * poster.height
        width: poster.tuning.titleWidth * poster.width
        height: poster.tuning.titleHeight * poster.height
        text: poster.tr("REWARD")
        color: BattlePosterValues.titleInk
        fontFamily: poster.tuning.titleFamily
        fontSize: Math.max(1, poster.tuning.titleFontSize * poster.width)
        fontWeight: 900
    }

    // The bounty line across the whole poster.
    Item {
        id: bountyLine
        readonly property real crownWidth: poster.tuning.crownWidth * poster.width
        readonly property real starWidth: poster.tuning.starWidth * poster.width
        readonly property real rowGap: poster.tuning.rowGap * poster.height
        y: poster.tuning.bountyTop * poster.height
        width: poster.width
        height: crownWidth * 752 / 666 + rowGap + starWidth * 572 / 511

        BattleKeelmarkBountySymbols {
            visible: poster.statusLabel.length === 0
            anchors.horizontalCenter: parent.horizontalCenter
            bounty: poster.bounty
            crownWidth: bountyLine.crownWidth
            starWidth: bountyLine.starWidth
            diamondWidth: poster.tuning.diamondWidth * poster.width
            symbolGap: poster.tuning.symbolGap * poster.width
            rowGap: bountyLine.rowGap
        }

        Text {
            objectName: "battle-keelmark-status"
            visible: poster.statusLabel.length > 0
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            text: poster.tr(poster.statusLabel)
            color: BattlePosterValues.ink
            font.family: "Tinos"
            font.pixelSize: Math.max(1, poster.tuning.statusFontSize * poster.width)
            font.weight: 900
        }
    }

    BattlePosterText {
        objectName: "battle-keelmark-poster-name"
        x: (poster.width - width) / 2
        y: poster.tuning.nameTop * poster.height
        width: poster.tuning.nameWidth * poster.width
        height: poster.tuning.nameHeight * poster.height
        text: poster.name.toUpperCase()
        color: BattlePosterValues.ink
        fontFamily: poster.tuning.nameFamily
        fontSize: Math.max(1, poster.tuning.nameFontSize * poster.width)
        fontWeight: 900
        letterSpacing: poster.tuning.nameLetterSpacing * poster.width
        roundMiddleDots: true
    }
}
