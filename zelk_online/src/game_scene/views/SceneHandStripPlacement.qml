import QtQuick
import ZelkOnline

// One card place of a lane (a hand-like strip, a board's cards, a cost area's
// DON!!, the DON!! under a host card): it places itself, gliding to its slot,
// flying in once from its lane origin for every new motion id and reporting
// the rect it is drawn at. Hidden while its flight shows the card elsewhere:
// it keeps its place and takes no input.
SceneAnimatedPlacement {
    property bool masked: false
    // A card pressed before it was masked keeps its gesture to the end: a dragged card is
    // masked while the drag draws it, and taking its input away would cancel the drag.
    property bool holdsPointer: false

    opacity: masked ? 0 : 1
    enabled: !masked || holdsPointer
}
