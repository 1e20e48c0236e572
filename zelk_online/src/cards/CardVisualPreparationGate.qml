import QtQuick
import ZelkOnline

// Keeps its content unbuilt until every card picture is installed: the
// start-up loading view with the installation's progress, and "Retry" after
// a failure. A back request does not leave it.
Item {
    id: gate

    property Component content: null
    readonly property CardVisualPreparationGateController controller: controller

    CardVisualPreparationGateController {
        id: controller
        Component.onCompleted: run()
    }

    Loader {
        objectName: "card-visual-preparation-content"
        anchors.fill: parent
        active: controller.ready
        sourceComponent: gate.content
    }

    ZelkStartupLoadingView {
        objectName: "card-visual-preparation"
        anchors.fill: parent
        visible: !controller.ready
        focus: visible
        progress: controller.progress
        Keys.onBackPressed: (event) => { event.accepted = true }
        Keys.onEscapePressed: (event) => { event.accepted = true }

        footer: ZelkButton {
            objectName: "card-visual-preparation-retry"
            visible: controller.failed
            kind: ZelkButton.Kind.Filled
            text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr("Retry") : ""
            pressedAction: controller.running ? null : function() { controller.run() }
        }
    }
}
