import QtQuick
import QtQuick.Controls.impl
import ZelkOnline

// The end of a game between the two: a trophy and who won.
Row {
    id: content

    required property string resultKey
    required property string label

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: resultKey
    spacing: 8

    IconImage {
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        sourceSize: Qt.size(20, 20)
        source: "qrc:/ZelkOnline/resources/assets/ui/social/trophy.svg"
        color: ZelkTheme.primary
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        text: content.tr(content.label)
        color: ZelkTheme.onSurface
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 14
        font.weight: 900
    }
}
