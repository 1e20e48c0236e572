import QtQuick
import ZelkOnline

// The bounty as crowns, stars and diamonds: one centred row, or one row per
// kind once a kind counts three or more beside another kind.
Column {
    id: symbols

    property real bounty: 0
    property real crownWidth: 0
    property real starWidth: 0
    property real diamondWidth: 0
    property real symbolGap: 0
    property real rowGap: 0

    readonly property var rows: BattlePosterValues.keelmarkRows(bounty)

    spacing: rowGap

    Repeater {
        model: symbols.rows

        delegate: Row {
            id: row
            required property var modelData
            required property int index
            // Diamonds are numbered across the whole block.
            readonly property int diamondsBefore: {
                let count = 0
                for (let r = 0; r < index; ++r)
                    for (const kind of symbols.rows[r]) if (kind === "diamond") ++count
                return count
            }
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: symbols.symbolGap

            Repeater {
                model: row.modelData

                delegate: Image {
                    required property string modelData
                    required property int index
                    readonly property real aspect: modelData === "crown" ? 752 / 666
                                                 : modelData === "star" ? 572 / 511 : 72 / 64
                    objectName: modelData === "diamond"
                                ? "battle-keelmark-diamond-" + (row.diamondsBefore + index - row.modelData.indexOf("diamond"))
                                : "battle-keelmark-" + modelData
                    anchors.verticalCenter: parent.verticalCenter
                    width: modelData === "crown" ? symbols.crownWidth
                           : modelData === "star" ? symbols.starWidth : symbols.diamondWidth
                    height: width * aspect
                    source: "qrc:/ZelkOnline/resources/assets/ui/battle/keelmark_" + modelData + "_display.png"
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    sourceSize.width: Math.ceil(width * 2)
                }
            }
        }
    }
}
