import QtQuick
import QtQuick.Controls
import ZelkOnline

// The deck picker: the player's decks by their leaders' pictures, a number
// over decks that share a leader, an optional title above. It has no buttons;
// a click on a deck closes it with the deck's id, an outside click or Escape
// without one. Open it with ZelkOverlayDialogs.open; the result is the id.
Item {
    id: root

    required property Item dialogHost
    // Each item: {deckId, leaderId, leaderSet, leaderName, numberLabel}.
    property var items: []
    property string keyPrefix: ""
    property string title: ""

    readonly property size windowSize: Window.window ? Qt.size(Window.window.width, Window.window.height) : Qt.size(0, 0)
    readonly property size contentSize: DeckPictures.pickerSize(windowSize)

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: keyPrefix
    width: contentSize.width + 48
    height: contentSize.height + 48

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: ZelkTheme.surfaceContainerHigh
    }

    Column {
        x: 24
        y: 24
        width: root.contentSize.width
        height: root.contentSize.height
        spacing: 0

        Text {
            id: heading
            visible: root.title.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.tr(root.title)
            color: ZelkTheme.onSurface
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 22
            font.weight: 900
        }

        Item {
            visible: heading.visible
            width: 1
            height: DeckPictures.pickerTitleGap
        }

        GridView {
            id: grid
            objectName: root.keyPrefix + "-grid"
            readonly property real padding: DeckPictures.pickerGridPadding
            readonly property real spacingBetween: DeckPictures.pickerTileSpacing
            readonly property real innerWidth: Math.max(0, width - 2 * padding)
            readonly property int columns: DeckPictures.pickerColumns(innerWidth)
            readonly property real tileWidth: Math.max(0, (innerWidth - (columns - 1) * spacingBetween) / columns)
            readonly property real tileHeight: tileWidth / DeckPictures.cardAspectRatio

            width: parent.width
            height: parent.height - (heading.visible ? heading.height + DeckPictures.pickerTitleGap : 0)
            leftMargin: padding
            rightMargin: padding
            topMargin: padding
            bottomMargin: padding
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            cellWidth: tileWidth + spacingBetween
            cellHeight: tileHeight + spacingBetween
            model: root.items

            delegate: SameElementClickRegion {
                id: tile
                required property var modelData
                objectName: root.keyPrefix + "-" + modelData.deckId
                width: grid.tileWidth
                height: grid.tileHeight
                onTap: root.dialogHost.close(modelData.deckId)

                Rectangle {
                    anchors.fill: parent
                    radius: DeckPictures.imageRadius(width, height)
                    color: ZelkTheme.surfaceContainerHighest
                    clip: true

                    CardVisualImage {
                        radius: parent.radius
                        anchors.fill: parent
                        cardId: tile.modelData.leaderId || ""
                        cardSet: tile.modelData.leaderSet || ""
                        cardName: tile.modelData.leaderName || ""
                        fallbackLabel: tile.modelData.leaderName || "Card"
                        fillMode: Image.PreserveAspectFit
                        large: true
                    }
                }

                DeckDuplicateNumber {
                    anchors.centerIn: parent
                    visible: (tile.modelData.numberLabel || "").length > 0
                    label: tile.modelData.numberLabel || ""
                }
            }
        }
    }
}
