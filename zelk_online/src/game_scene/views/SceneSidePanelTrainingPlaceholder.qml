import QtQuick
import ZelkOnline

// Holds the training tools panel's place in the chat/reveal panel until it is given: the
// training tools toggle alone.
Item {
    id: root

    property bool trainingToolsActive: false
    property var toggleTrainingToolsAction: null

    objectName: "game-scene-training-panel-placeholder"

    ZelkButton {
        objectName: "game-scene-training-tools-toggle"
        width: parent.width
        kind: ZelkButton.Kind.Filled
        text: ApplicationLocalizationScope.revision >= 0
              ? ApplicationLocalizationScope.tr(root.trainingToolsActive ? "Exit Training tools" : "Training tools") : ""
        pressedAction: root.toggleTrainingToolsAction
    }
}
