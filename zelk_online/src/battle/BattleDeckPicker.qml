import QtQuick
import QtQuick.Controls
import ZelkOnline

// The deck picker the lobby asks with: a grid of the decks by their leaders'
// pictures, a number telling decks of one leader apart, the title above.
// A press on the barrier or Escape closes it without a choice.
Item {
    id: picker

    required property QtObject lobby

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    visible: lobby.pickerOpen
    focus: visible
    Keys.onEscapePressed: lobby.dismissPicker()

    Rectangle {
        objectName: "battle-deck-picker-barrier"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.54)

        MouseArea {
            anchors.fill: parent
            onClicked: picker.lobby.dismissPicker()
        }
    }

    Rectangle {
        objectName: picker.lobby.pickerKeyPrefix
        anchors.centerIn: parent
        width: Math.min(980, parent.width * 0.78)
        height: Math.min(720, parent.height * 0.8)
        radius: 16
        color: ZelkTheme.surfaceContainerHigh

        // Presses inside the panel do not reach the barrier.
        MouseArea { anchors.fill: parent }

        Text {
            id: title
            x: 20
            y: 16
            width: parent.width - 40
            text: picker.tr(picker.lobby.pickerTitle)
            color: ZelkTheme.onSurface
            font.pixelSize: 22
            font.weight: 800
        }

        GridView {
            id: grid
            anchors.fill: parent
            anchors.topMargin: title.y + title.height + 16
            anchors.margins: 20
            clip: true
            cellWidth: Math.max(120, width / Math.max(1, Math.floor(width / 150)))
            cellHeight: cellWidth * 838 / 600 + 32
            model: picker.lobby.pickerItems

            delegate: Item {
                required property var modelData
                required property int index
                width: grid.cellWidth
                height: grid.cellHeight

                CardVisualImage {
                    id: face
                    x: 6
                    width: parent.width - 12
                    height: width * 838 / 600
                    cardId: modelData.leaderId
                    cardSet: modelData.leaderSet
                    cardName: modelData.leaderName
                    fallbackLabel: modelData.leaderName.length > 0 ? modelData.leaderName : modelData.leaderId
                }

                Rectangle {
                    visible: modelData.label.length > 0
                    anchors.right: face.right
                    anchors.top: face.top
                    anchors.margins: 6
                    width: 28
                    height: 28
                    radius: 14
                    color: ZelkTheme.primary

                    Text {
                        anchors.centerIn: parent
                        text: modelData.label
                        color: ZelkTheme.onPrimary
                        font.pixelSize: 14
                        font.weight: 900
                    }
                }

                Text {
                    anchors.top: face.bottom
                    anchors.topMargin: 4
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: modelData.deckName
                    color: ZelkTheme.onSurface
                }

                ReleaseActionInkWell {
                    objectName: picker.lobby.pickerKeyPrefix + "-" + modelData.deckId
                    anchors.fill: parent
                    tapAction: function() { picker.lobby.choosePickerDeck(modelData.deckId) }
                }
            }
        }
    }
}
