import QtQuick
import QtQuick.Controls
import ZelkOnline

// The navigation stack of every page. A page comes in over 360 ms, fading in
// while it grows from 88 %, and leaves over 260 ms the same way back; the
// page under it stays where it is.
StackView {
    id: stack

    pushEnter: Transition {
        NumberAnimation {
            property: "opacity"; from: 0; to: 1
            duration: ZelkMotion.pageForwardDuration
            easing.type: Easing.BezierSpline; easing.bezierCurve: ZelkMotion.easeOutCurve
        }
        NumberAnimation {
            property: "scale"; from: ZelkMotion.pageStartScale; to: 1
            duration: ZelkMotion.pageForwardDuration
            easing.type: Easing.BezierSpline; easing.bezierCurve: ZelkMotion.easeOutCurve
        }
    }
    // The covered page does not move, but stays drawn under the new one.
    pushExit: Transition {
        PauseAnimation { duration: ZelkMotion.pageForwardDuration }
    }
    popEnter: Transition {}
    popExit: Transition {
        NumberAnimation {
            property: "opacity"; from: 1; to: 0
            duration: ZelkMotion.pageBackwardDuration
            easing.type: Easing.BezierSpline; easing.bezierCurve: ZelkMotion.backwardCurve
        }
        NumberAnimation {
            property: "scale"; from: 1; to: ZelkMotion.pageStartScale
            duration: ZelkMotion.pageBackwardDuration
            easing.type: Easing.BezierSpline; easing.bezierCurve: ZelkMotion.backwardCurve
        }
    }
    replaceEnter: pushEnter
    replaceExit: pushExit
}
