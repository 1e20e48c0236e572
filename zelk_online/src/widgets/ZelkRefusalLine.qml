import QtQuick
import ZelkOnline

// Why the last request was refused, where the player acted; otherwise what it was answered,
// if anything, in the quieter colour.
Text {
    property string refusal: ""
    property string answer: ""

    visible: text.length > 0
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    text: ApplicationLocalizationScope.revision < 0 ? "" : refusal.length > 0 ? refusal : answer
    color: refusal.length > 0 ? ZelkTheme.error : ZelkTheme.onSurfaceVariant
    font.family: ZelkTheme.fontFamily
    font.pixelSize: 13
}
