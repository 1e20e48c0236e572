import QtQuick
import ZelkOnline

// One text of the wanted poster in the box and type its tuning gives.
BattlePosterText {
    property var tuning: ({})

    x: tuning.x || 0
    y: tuning.y || 0
    width: tuning.width || 0
    height: tuning.height || 0
    color: BattlePosterValues.ink
    fontFamily: tuning.family || "Tinos"
    fontSize: Math.max(1, tuning.fontSize || 16)
    fontWeight: tuning.weight || 400
    letterSpacing: tuning.letterSpacing || 0
    wordSpacing: tuning.wordSpacing || 0
}
