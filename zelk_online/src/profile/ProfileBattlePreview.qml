import QtQuick
import ZelkOnline

// The lobby's profile preview: the ranked header and the selected deck
// leader's record, scaled from a design width of 700.
ReleaseActionInkWell {
    id: preview

    required property LobbySidePanelsModel panels
    property var openProfile: null
    readonly property real s: width > 0 ? width / 700 : 0.01

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "battle-profile-preview"
    releaseActionId: objectName
    height: body.implicitHeight + 40 * s
    borderRadius: 6 * s
    tapAction: function() { if (preview.openProfile) Qt.callLater(preview.openProfile) }

    Rectangle {
        anchors.fill: parent
        radius: 6 * preview.s
        color: "transparent"
        border.color: ZelkTheme.outlineVariant
    }

    Column {
        id: body
        x: 20 * preview.s
        y: 20 * preview.s
        width: parent.width - 40 * preview.s
        spacing: 20 * preview.s

        RankedProfileHeader {
            elementKey: "battle-profile-header"
            width: parent.width
            sizeScale: preview.s
            publicName: preview.panels.publicName
            countryCode: preview.panels.countryCode
            portraitCardId: preview.panels.portraitCardId
            portraitCardSet: preview.panels.portraitCardSet
            portraitCardName: preview.panels.portraitCardName
            hasRating: preview.panels.hasRating
            bounty: preview.panels.bounty
            ratingFormat: preview.panels.ratingFormat
        }

        Row {
            width: parent.width
            Repeater {
                model: preview.panels.metrics
                delegate: Column {
                    required property var modelData
                    width: body.width / 4
                    spacing: 2 * preview.s
                    Text {
                        objectName: "battle-profile-metric-" + modelData.label
                        anchors.horizontalCenter: parent.horizontalCenter
                        textFormat: Text.PlainText
                        text: modelData.value
                        color: ZelkTheme.onSurface
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: Math.max(1, 22 * preview.s)
                        font.weight: 900
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        textFormat: Text.PlainText
                        text: preview.tr(modelData.label)
                        color: ZelkTheme.onSurfaceVariant
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: Math.max(1, 12 * preview.s)
                    }
                }
            }
        }
    }
}
