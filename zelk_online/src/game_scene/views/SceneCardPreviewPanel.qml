import QtQuick
import ZelkOnline

// The large picture of the previewed card: a centred box of the card's
// aspect ratio, as large as the space allows. It never takes pointer input.
Item {
    id: panel

    // { sceneCardId, cardId, label, cardSet, cardName }, or null.
    property var preview: null
    readonly property size box: SceneViewStyle.revision >= 0 ? previewBox(width, height) : Qt.size(0, 0)

    function previewBox(w, h) {
        const bw = isFinite(w) && w > 0 ? w : 99.46
        const bh = isFinite(h) && h > 0 ? h : 138.25
        const width = Math.min(bw, bh * 0.7194213381555153)
        return Qt.size(width, width / 0.7194213381555153)
    }

    objectName: "game-scene-card-preview"
    enabled: false

    Rectangle {
        id: frame
        anchors.centerIn: parent
        width: panel.box.width
        height: panel.box.height
        radius: 6 * width / 99.46
        color: "transparent"
        visible: panel.preview !== null

        CardVisualImage {
            objectName: "game-scene-card-preview-image"
            anchors.fill: parent
            large: true
            fillMode: Image.PreserveAspectFit
            filterQuality: 2
            radius: frame.radius
            cardId: panel.preview ? (panel.preview.cardId || "") : ""
            cardSet: panel.preview ? (panel.preview.cardSet || "") : ""
            cardName: panel.preview ? (panel.preview.cardName || "") : ""
            fallbackLabel: panel.preview ? (panel.preview.label || "") : ""
        }
    }
}
