import QtQuick
import ZelkOnline

// Keeps the loading view over its destination while `loading`, then fades it
// out while the destination grows from 98.5 % to full size.
Item {
    id: root

    property alias loading: controller.loading
    property alias reducedMotion: controller.reducedMotion
    default property alias destination: destinationSlot.data

    StartupHandoffController {
        id: controller
    }

    Item {
        id: destinationSlot
        objectName: "startup-handoff-destination"
        anchors.fill: parent
        scale: ZelkMotion.handoffDestinationScale(controller.value)
    }

    ZelkStartupLoadingView {
        objectName: "startup-handoff-loading"
        anchors.fill: parent
        visible: controller.overlayShown
        opacity: ZelkMotion.handoffOverlayOpacity(controller.value)
    }

    NumberAnimation {
        target: controller
        property: "value"
        from: 0
        to: 1
        duration: controller.duration
        running: controller.revealing
        onFinished: controller.revealFinished()
    }
}
