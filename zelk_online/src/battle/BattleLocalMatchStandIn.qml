import QtQuick
import ZelkOnline

// Holds the place of the match screen for a local match: it names the two
// decks and the mode, and closing it ends the match's session.
Rectangle {
    id: standIn

    property QtObject host: null

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "battle-local-match-page"
    color: ZelkTheme.background

    // The page swallows what the lobby under it would otherwise get.
    MouseArea { anchors.fill: parent }

    Column {
        anchors.centerIn: parent
        spacing: 18

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: standIn.host ? standIn.tr(standIn.host.training ? "Training Solo" : "Solo vs Self") : ""
            color: ZelkTheme.onSurface
            font.pixelSize: 30
            font.weight: 800
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: standIn.host ? standIn.host.firstDeckName + "  vs  " + standIn.host.secondDeckName : ""
            color: ZelkTheme.onSurfaceVariant
            font.pixelSize: 20
        }

        ZelkButton {
            objectName: "battle-local-match-close"
            releaseActionId: objectName
            anchors.horizontalCenter: parent.horizontalCenter
            kind: ZelkButton.Kind.Outlined
            text: standIn.tr("Close")
            pressedAction: function() { if (standIn.host) standIn.host.close() }
        }
    }
}
