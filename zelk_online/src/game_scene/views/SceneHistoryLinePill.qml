import QtQuick
import ZelkOnline

// One line of an entry with its nested lines; from the first level down each
// line is a bordered step pill as wide as the entry's pill.
Item {
    id: linePill

    property var line: ({ path: "", depth: 0, key: "", segments: [], children: [] })
    property SceneHistoryPanelModel panel: null
    property color textColour: "white"
    property bool alignEnd: false
    property real availableWidth: 0
    readonly property bool boxed: line.depth > 0
    readonly property bool hasChildren: line.children.length > 0
    readonly property real inset: boxed ? 8 : 0
    readonly property real innerWidth: Math.max(0, availableWidth - 2 * inset)
    readonly property real usedWidth: boxed || hasChildren ? availableWidth : head.implicitWidth

    objectName: line.key
    width: usedWidth
    height: children_.y + children_.height + (boxed ? (hasChildren ? 7 : 5) : 0)

    Rectangle {
        visible: linePill.boxed
        anchors.fill: parent
        radius: 6
        color: "transparent"
        border.width: 1.2
        border.color: SceneHistoryStyle.revision >= 0 ? SceneHistoryStyle.nestedBorderColor(linePill.line.depth)
                                                      : "transparent"
    }

    SceneHistorySegmentRow {
        id: head
        x: linePill.inset
        y: linePill.boxed ? 5 : 0
        maxWidth: linePill.boxed || linePill.hasChildren ? linePill.innerWidth : linePill.availableWidth
        width: linePill.boxed || linePill.hasChildren ? linePill.innerWidth : implicitWidth
        alignEnd: linePill.alignEnd
        segments: linePill.line.segments
        textColour: linePill.textColour
        panel: linePill.panel
    }

    Column {
        id: children_
        x: linePill.inset
        y: head.y + head.height
        width: linePill.innerWidth
        topPadding: linePill.hasChildren ? (linePill.boxed ? 6 : 7) : 0
        spacing: linePill.boxed ? 6 : 7

        Repeater {
            model: linePill.line.children

            // A line holds lines of its own kind: loaded by name, since a
            // view cannot hold itself directly.
            Loader {
                id: child
                required property var modelData
                width: children_.width
                source: "SceneHistoryLinePill.qml"
                onLoaded: {
                    item.line = Qt.binding(() => child.modelData)
                    item.panel = Qt.binding(() => linePill.panel)
                    item.textColour = Qt.binding(() => linePill.textColour)
                    item.alignEnd = Qt.binding(() => linePill.alignEnd)
                    item.availableWidth = Qt.binding(() => children_.width)
                }
            }
        }
    }
}
