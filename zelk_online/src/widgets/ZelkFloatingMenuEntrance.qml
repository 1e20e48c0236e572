import QtQuick
import ZelkOnline

// The short entrance of a floating panel: it fades in, slides up by 2.5 % of
// its height and grows from 96 % about `origin`, all on one cubic ease-out
// over 260 ms. When the platform asks for no animations it shows at once.
// There is no exit motion: the panel goes when its caller removes it.
Item {
    id: entrance

    // Qt.AlignBottom | Qt.AlignLeft (menus, the room chat's emoji panel) or
    // Qt.AlignBottom | Qt.AlignHCenter.
    property int origin: Qt.AlignBottom | Qt.AlignLeft
    property real progress: 0
    default property alias content: panelHolder.data

    implicitWidth: panelHolder.childrenRect.width
    implicitHeight: panelHolder.childrenRect.height

    Item {
        objectName: "zelk-floating-menu-fade"
        width: entrance.width
        height: entrance.height
        opacity: entrance.progress

        Item {
            objectName: "zelk-floating-menu-slide"
            width: parent.width
            height: parent.height
            y: 0.025 * height * (1 - entrance.progress)

            Item {
                objectName: "zelk-floating-menu-scale"
                width: parent.width
                height: parent.height
                transform: Scale {
                    origin.x: (entrance.origin & Qt.AlignHCenter) ? entrance.width / 2 : 0
                    origin.y: entrance.height
                    xScale: 0.96 + 0.04 * entrance.progress
                    yScale: 0.96 + 0.04 * entrance.progress
                }

                Item {
                    id: panelHolder
                    width: parent.width
                    height: parent.height
                }
            }
        }
    }

    NumberAnimation {
        id: run
        target: entrance
        property: "progress"
        from: 0
        to: 1
        duration: ContextMenuLayout.entranceDuration
        easing.type: Easing.OutCubic
    }

    Component.onCompleted: {
        if (PlatformMotion.reducedMotion())
            progress = 1
        else
            run.start()
    }
}
