import QtQuick
import ZelkOnline

// The screen's placeholder until the first snapshot arrives.
Rectangle {
    color: ZelkTheme.background

    AppText {
        objectName: "game-scene-loading"
        anchors.centerIn: parent
        label: "Waiting for the match snapshot."
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 16
        color: SceneViewStyle.revision >= 0 ? SceneViewStyle.foregroundFor(parent.color) : "black"
    }
}
