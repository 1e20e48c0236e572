import QtQuick
import ZelkOnline

// Keeps every page alive, shows one and slides between them vertically; a
// page that is neither shown, moving nor being prepared is hidden but keeps
// its state. Each page sits in its own layer, keyed by its index, so a new
// stacking order moves pages without recreating them.
Item {
    id: stack

    property alias index: controller.index
    property alias readyPages: controller.readyPages
    property alias warmUp: controller.warmUp
    property alias persistentPages: controller.persistentPages
    property list<Item> pages
    readonly property PreloadedPageStackController controller: controller

    signal pageActivated(int index)
    signal pageSettled(int index)
    signal allPagesWarmed()

    clip: true

    PreloadedPageStackController {
        id: controller
        pageCount: stack.pages.length
        onPageActivated: (index) => stack.pageActivated(index)
        onPageSettled: (index) => stack.pageSettled(index)
        onAllPagesWarmed: stack.allPagesWarmed()
        onAnimationRestarted: motion.restart()
    }

    NumberAnimation {
        id: motion
        target: controller
        property: "progress"
        from: 0
        to: 1
        duration: controller.duration
        onFinished: controller.animationFinished()
    }

    Repeater {
        model: stack.pages.length

        delegate: Item {
            id: layer

            required property int index

            objectName: "home-page-layer-" + index
            width: stack.width
            height: stack.height
            z: controller.revision >= 0 ? controller.stackOrder(index) : 0
            visible: controller.revision >= 0 && !controller.isPageOffstage(index)

            FocusScope {
                id: barrier
                objectName: "home-page-stack-" + index
                width: stack.width
                height: stack.height
                // Only the active page takes pointer input and the keyboard focus.
                enabled: controller.revision >= 0 && controller.isActivePage(layer.index)
                y: {
                    controller.position
                    controller.revision
                    return controller.pageOffset(layer.index, stack.height)
                }
                // The page's timers and animations run only while it is shown or
                // being moved to, and not while it is being prepared.
                TickerMode {
                    objectName: "home-page-tickers-" + layer.index
                    anchors.fill: parent
                    tickersOn: controller.revision >= 0 && controller.tickersEnabled(layer.index)

                    // The scene graph repaints only what changed, so a page needs no
                    // offscreen layer of its own to spare its neighbours.
                    Rectangle {
                        id: slot
                        objectName: "home-page-repaint-" + layer.index
                        anchors.fill: parent
                        color: ZelkTheme.background
                    }
                }
            }

            Component.onCompleted: {
                const page = stack.pages[index]
                page.parent = slot
                page.anchors.fill = slot
            }
        }
    }
}
