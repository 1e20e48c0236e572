import QtQuick
import ZelkOnline

// The deck's counter make-up as a ring: the track first, then one arc a
// bucket from the top, clockwise, each as wide as its share, and the hole.
Canvas {
    id: donut

    // Each: {key, label, count, color}.
    property var entries: []
    property color trackColor: ZelkTheme.surfaceContainerHighest
    property color holeColor: ZelkTheme.surfaceContainerLowest

    onEntriesChanged: requestPaint()
    onTrackColorChanged: requestPaint()
    onHoleColorChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const side = Math.min(width, height)
        if (side <= 0) return
        const stroke = 0.28 * side
        const radius = (side - stroke) / 2
        const cx = width / 2
        const cy = height / 2
        ctx.lineWidth = stroke
        ctx.lineCap = "butt"
        ctx.strokeStyle = donut.trackColor
        ctx.beginPath()
        ctx.arc(cx, cy, radius, 0, 2 * Math.PI, false)
        ctx.stroke()
        let total = 0
        for (let i = 0; i < entries.length; ++i) total += entries[i].count
        if (total > 0) {
            let start = -Math.PI / 2
            for (let j = 0; j < entries.length; ++j) {
                const sweep = 2 * Math.PI * entries[j].count / total
                ctx.strokeStyle = entries[j].color
                ctx.beginPath()
                ctx.arc(cx, cy, radius, start, start + sweep, false)
                ctx.stroke()
                start += sweep
            }
        }
        ctx.fillStyle = donut.holeColor
        ctx.beginPath()
        ctx.arc(cx, cy, 0.23 * side, 0, 2 * Math.PI, false)
        ctx.fill()
    }
}
