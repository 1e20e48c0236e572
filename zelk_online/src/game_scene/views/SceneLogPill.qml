import QtQuick
import ZelkOnline

// A one-line pill of the log panel.
Rectangle {
    id: pill

    property string text

    implicitWidth: caption.implicitWidth + 16
    implicitHeight: caption.implicitHeight + 10
    radius: 7
    color: SceneViewStyle.revision >= 0 ? SceneViewStyle.logPillFill() : "transparent"

    AppText {
        id: caption
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 5
        anchors.bottomMargin: 5
        label: pill.text
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 11
        font.weight: 700
        color: SceneViewStyle.foregroundFor(pill.color)
    }
}
