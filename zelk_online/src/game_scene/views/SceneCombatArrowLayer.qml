import QtQuick
import QtQuick.Shapes
import ZelkOnline

// The attack arrow from the attacker's centre to the target's, over the table.
Item {
    id: arrowLayer

    property point start
    property point end
    property color color: ZelkTheme.error
    property real strokeWidth: 4
    property real headSize: 20

    objectName: "game-scene-combat-arrow"

    SceneCombatArrow {
        id: arrow
        start: arrowLayer.start
        end: arrowLayer.end
        headSize: arrowLayer.headSize
    }

    Shape {
        objectName: "game-scene-combat-arrow-shape"
        anchors.fill: parent
        visible: arrow.visible
        ShapePath {
            strokeColor: Qt.rgba(0, 0, 0, 0.24)
            strokeWidth: arrowLayer.strokeWidth * 1.6
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: arrow.shaftStart.x; startY: arrow.shaftStart.y
            PathLine { x: arrow.headBase.x; y: arrow.headBase.y }
        }
        ShapePath {
            strokeColor: arrowLayer.color
            strokeWidth: arrowLayer.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: arrow.shaftStart.x; startY: arrow.shaftStart.y
            PathLine { x: arrow.headBase.x; y: arrow.headBase.y }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: Qt.rgba(0, 0, 0, 0.24)
            startX: arrow.tip.x; startY: arrow.tip.y
            PathLine { x: arrow.headLeft.x; y: arrow.headLeft.y }
            PathLine { x: arrow.headRight.x; y: arrow.headRight.y }
            PathLine { x: arrow.tip.x; y: arrow.tip.y }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: arrowLayer.color
            startX: arrow.tip.x; startY: arrow.tip.y
            PathLine { x: arrow.headLeft.x; y: arrow.headLeft.y }
            PathLine { x: arrow.headRight.x; y: arrow.headRight.y }
            PathLine { x: arrow.tip.x; y: arrow.tip.y }
        }
    }
}
