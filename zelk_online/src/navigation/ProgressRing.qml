import QtQuick
import QtQuick.Shapes

// A ring that fills clockwise from the top with a fraction from 0 to 1.
Shape {
    id: ring

    property real value: 0
    property color color: "white"

    ShapePath {
        strokeColor: ring.color
        strokeWidth: 4
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        PathAngleArc {
            centerX: ring.width / 2
            centerY: ring.height / 2
            radiusX: ring.width / 2 - 4
            radiusY: ring.height / 2 - 4
            startAngle: -90
            sweepAngle: 360 * ring.value
        }
    }
}
