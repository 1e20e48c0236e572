import QtQuick

// Shifts a dragged card by its press offset and eases it back to its place in 110 ms with an
// ease-out cubic curve, from the share already run when its row was built: a card pressed
// where it was drawn, not at its slot, slides from there under the pointer. A rebuilt row with
// the same offset goes on with the running ease.
Translate {
    id: shift

    property var row: ({})
    property real progress: 1
    readonly property string key: row && row.pressOffsetKey ? row.pressOffsetKey : ""
    // 1 - easeOutCubic(progress)
    readonly property real remaining: Math.pow(1 - progress, 3)
    property NumberAnimation easing: NumberAnimation {
        target: shift
        property: "progress"
        to: 1
    }

    x: (row && row.pressOffsetX || 0) * remaining
    y: (row && row.pressOffsetY || 0) * remaining

    function restart() {
        easing.stop()
        const start = key === "" ? 1 : Math.min(1, Math.max(0, row.pressOffsetProgress || 0))
        progress = start
        if (start >= 1) return
        easing.from = start
        easing.duration = Math.max(1, Math.round(110 * (1 - start)))
        easing.start()
    }
    onKeyChanged: restart()
    Component.onCompleted: restart()
}
