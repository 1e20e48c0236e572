import QtQuick
import ZelkOnline

// The head of a ranked profile: the round portrait, the country flag, the
// public name and the best bounty, every size times `sizeScale`.
Rectangle {
    id: header

    // The account's public name (user name, else e-mail, else "Player") and country.
    property string publicName: "Player"
    property string countryCode: ""
    // The portrait's leader card; none without an id.
    property string portraitCardId: ""
    property string portraitCardSet: ""
    property string portraitCardName: ""
    // The rating shown as the best bounty.
    property bool hasRating: false
    property real bounty: 0
    // "standard" or "extra".
    property string ratingFormat: "standard"
    property real sizeScale: 1
    property string elementKey: "profile-header"
    // Longer names are cut with an ellipsis; in unscaled units.
    property real nameMaxWidth: 1000000

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: elementKey.length > 0 ? elementKey : "profile-header"
    color: ZelkTheme.surfaceContainerHighest
    radius: 8 * sizeScale
    implicitWidth: row.implicitWidth + 2 * padding
    implicitHeight: row.implicitHeight + 2 * padding
    readonly property real padding: 12 * sizeScale

    Row {
        id: row
        x: header.padding
        anchors.verticalCenter: parent.verticalCenter
        spacing: 16 * header.sizeScale

        RankedProfileAvatar {
            objectName: "profile-avatar"
            anchors.verticalCenter: parent.verticalCenter
            diameter: 76 * header.sizeScale
            cardId: header.portraitCardId
            cardSet: header.portraitCardSet
            cardName: header.portraitCardName
            initial: RankedProfileText.initial(header.publicName)
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3 * header.sizeScale

            Row {
                spacing: 10 * header.sizeScale

                ZelkCountryFlag {
                    objectName: "profile-country-flag"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36 * header.sizeScale
                    height: 27 * header.sizeScale
                    countryCode: header.countryCode
                }

                Text {
                    objectName: "profile-name"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, header.nameMaxWidth * header.sizeScale)
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: header.publicName
                    color: ZelkTheme.onSurface
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: Math.max(1, 28 * header.sizeScale)
                    font.weight: 900
                }
            }

            Text {
                objectName: "profile-best-prime"
                textFormat: Text.PlainText
                // Read again when the language changes: its digit groups follow the language shown.
                text: header.hasRating && ApplicationLocalizationScope.revision >= 0
                      ? RankedProfileText.bountyLine(true, header.bounty, header.ratingFormat)
                      : header.tr("No bounty yet")
                color: ZelkTheme.onSurfaceVariant
                font.family: ZelkTheme.fontFamily
                font.pixelSize: Math.max(1, 16 * header.sizeScale)
                font.weight: 800
            }
        }
    }
}
