import QtQuick
import ZelkOnline

// A vertical scrollbar that is always drawn beside the deck builder's
// scrolling content. A tap jumps there; a drag moves the content by the
// distance travelled since the drag began.
Item {
    id: bar

    // The Flickable it drives.
    property Flickable flickable: null

    readonly property real maxExtent: flickable ? Math.max(0, flickable.contentHeight - flickable.height) : 0
    readonly property real viewport: flickable ? flickable.height : height
    readonly property real offset: flickable ? flickable.contentY - flickable.originY : 0
    readonly property var geometry: DeckBuilderLayout.scrollbar(height, viewport, maxExtent, offset)

    property real dragStartY: NaN
    property real dragStartOffset: NaN

    function jumpTo(value) { if (bar.flickable) bar.flickable.contentY = bar.flickable.originY + value }

    width: DeckBuilderLayout.scrollbarWidth

    Rectangle {
        anchors.fill: parent
        radius: 999
        color: ZelkTheme.surfaceContainerHighest
        opacity: 0.38
    }

    Rectangle {
        objectName: bar.objectName + "-thumb"
        width: parent.width
        y: bar.geometry.thumbTop
        height: bar.geometry.thumbLength
        radius: 999
        color: Qt.rgba(ZelkTheme.onSurface.r, ZelkTheme.onSurface.g, ZelkTheme.onSurface.b, 0.58)
    }

    MouseArea {
        anchors.fill: parent
        property bool dragged: false
        onPressed: (mouse) => {
            dragged = false
            bar.dragStartY = mapToGlobal(mouse.x, mouse.y).y
            bar.dragStartOffset = bar.offset
        }
        onPositionChanged: (mouse) => {
            if (isNaN(bar.dragStartY)) return
            const travelled = mapToGlobal(mouse.x, mouse.y).y - bar.dragStartY
            // Any vertical movement makes the press a drag, measured from where it began.
            if (travelled === 0 && !dragged) return
            dragged = true
            const next = DeckBuilderLayout.scrollbarDragOffset(bar.dragStartOffset, travelled, bar.height,
                                                               bar.geometry.thumbLength, bar.maxExtent)
            if (next >= 0) bar.jumpTo(next)
        }
        onReleased: (mouse) => {
            if (!dragged && bar.flickable && bar.height > 0)
                bar.jumpTo(DeckBuilderLayout.scrollbarTapOffset(mouse.y, bar.height, bar.maxExtent))
            bar.dragStartY = NaN
        }
        onCanceled: bar.dragStartY = NaN
    }
}
