import QtQuick
import ZelkOnline

// A text given in English and shown in the current language. Untrusted values
// inside the label stay plain text.
Text {
    property string label
    textFormat: Text.PlainText
    text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(label) : label
}
