import QtQuick
import ZelkOnline

// A button's label on one line, shrunk (never grown) to fit its space.
AppText {
    property real designSize: 29.76
    font.family: ZelkTheme.fontFamily
    font.pixelSize: designSize
    font.weight: 700
    wrapMode: Text.NoWrap
    maximumLineCount: 1
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: 6
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
}
