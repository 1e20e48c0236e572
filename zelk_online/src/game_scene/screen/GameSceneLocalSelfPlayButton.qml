import QtQuick
import ZelkOnline

// Temporary: opens a local self-play match of two starter decks until the play lobby's
// Solo mode opens the match screen itself.
ZelkButton {
    id: button

    property QtObject preferences: null

    objectName: "game-scene-local-self-play"
    kind: ZelkButton.Kind.FilledTonal
    text: "Local self-play"
    pressedAction: function() { GameSceneScreenLauncher.openLocalSelfPlay(button, button.preferences) }
}
