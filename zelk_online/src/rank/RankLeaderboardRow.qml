import QtQuick
import ZelkOnline

// One ranked player: flag, position, leader, name and bounty; the player's
// own rows are filled with the primary container colour.
ReleaseActionInkWell {
    id: row

    // A row map of the rank screen (positionText, username, bountyText, ...).
    property var entry: ({})
    // 1 on the rank screen; the lobby's preview scales its rows.
    property real unit: 1
    property real fontSize: 14
    property var radiusOf: null
    readonly property bool own: entry.isSelf === true
    readonly property color textColor: own ? ZelkTheme.onPrimaryContainer : ZelkTheme.onSurface

    height: 82 * unit
    borderRadius: 0

    Rectangle {
        anchors.fill: parent
        visible: row.own
        color: ZelkTheme.primaryContainer
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 12 * row.unit
        anchors.rightMargin: 16 * row.unit

        Item {
            width: 54 * row.unit
            height: parent.height
            ZelkCountryFlag {
                anchors.verticalCenter: parent.verticalCenter
                width: 32 * row.unit
                height: 24 * row.unit
                countryCode: row.entry.countryCode || "un"
            }
        }

        Item {
            width: 70 * row.unit
            height: parent.height
            Text {
                objectName: "rank-row-position"
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: row.entry.positionText || ""
                color: row.textColor
                font.family: ZelkTheme.fontFamily
                font.pixelSize: row.fontSize
                font.weight: 900
            }
        }

        Item {
            width: 68 * row.unit
            height: parent.height
            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: 42 * row.unit
                height: 58.8 * row.unit
                CardVisualImage {
                    anchors.fill: parent
                    radius: DeckPictures.imageRadius(width, height)
                    cardId: row.entry.hasCard ? row.entry.leaderId : ""
                    cardSet: row.entry.cardSet || ""
                    cardName: row.entry.cardName || ""
                    fallbackLabel: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr("Card") : "Card"
                    fillMode: Image.PreserveAspectFit
                }
            }
        }

        Text {
            objectName: "rank-row-name"
            width: Math.max(0, parent.width - (54 + 70 + 68 + 8) * row.unit - bounty.implicitWidth)
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: row.entry.username || ""
            color: row.textColor
            font.family: ZelkTheme.fontFamily
            font.pixelSize: row.fontSize
            font.weight: 600
        }

        Item { width: 8 * row.unit; height: 1 }

        Text {
            id: bounty
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: row.entry.bountyText || ""
            color: row.textColor
            font.family: ZelkTheme.fontFamily
            font.pixelSize: row.fontSize
            font.weight: 800
        }
    }
}
