import QtQuick
import ZelkOnline

// Why the last request was refused, where the player acted; nothing while none was.
Text {
    property string refusal: ""

    visible: text.length > 0
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    text: ApplicationLocalizationScope.revision >= 0 ? refusal : ""
    color: ZelkTheme.error
    font.family: ZelkTheme.fontFamily
    font.pixelSize: 13
}
