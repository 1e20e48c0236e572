import QtQuick
import QtQuick.Controls.impl
import ZelkOnline

// One deck of the deck list: its leader's picture in a frame that is white
// for the selected deck, the duplicate number over it. A primary press starts
// the panel's press tracking (the press keeps the pointer wherever it goes);
// a secondary click on the tile asks for the deck's menu.
SameElementClickRegion {
    id: slot

    required property string deckId
    required property real slotTop
    required property bool dragged
    required property bool settling
    required property bool selected
    required property string duplicateLabel
    required property string leaderId
    required property string leaderSet
    required property string leaderName
    required property bool hasLeader
    required property QtObject panelModel
    required property Item content

    signal menuRequested(string deckId, point scenePosition)

    readonly property real areaWidth: Math.max(0, width - 8)
    readonly property real areaHeight: Math.max(0, height - 8)
    readonly property real imageRadius: DeckPictures.imageRadius(areaWidth - 6, areaHeight - 6)

    objectName: "deck-list-position-" + deckId
    width: content.width
    height: panelModel.slotHeight
    z: dragged ? 1 : 0

    // The tile follows the pointer at once while dragged and slides (160 ms,
    // ease-out cubic) everywhere else, settling included.
    function place() {
        if (dragged && !settling) {
            slide.stop()
            y = slotTop
        } else if (Math.abs(y - slotTop) > 0.01) {
            slide.to = slotTop
            slide.restart()
        } else if (settling) {
            panelModel.settleFinished()
        }
    }
    // The row's values arrive one by one: the tile is placed once they all have.
    onSlotTopChanged: placing.restart()
    onDraggedChanged: placing.restart()
    onSettlingChanged: placing.restart()
    Timer {
        id: placing
        interval: 0
        onTriggered: slot.place()
    }
    Component.onCompleted: y = slotTop

    NumberAnimation {
        id: slide
        target: slot
        property: "y"
        duration: slot.panelModel.slideDuration
        easing.type: Easing.OutCubic
        onFinished: if (slot.settling) slot.panelModel.settleFinished()
    }

    onSecondaryTapUp: (point) => {
        if (panelModel.offersMenu(deckId)) menuRequested(deckId, point)
    }

    Rectangle {
        objectName: "deck-list-frame-" + slot.deckId
        x: 4
        y: 4
        width: slot.areaWidth
        height: slot.areaHeight
        radius: slot.imageRadius + 3
        color: "transparent"
        border.width: 3
        border.color: slot.selected ? "white" : "transparent"

        Item {
            anchors.fill: parent
            anchors.margins: 3
            clip: true

            ProgressiveCardVisual {
                objectName: "deck-list-leader-" + slot.deckId
                visible: slot.hasLeader
                anchors.fill: parent
                cardId: slot.leaderId
                cardSet: slot.leaderSet
                cardName: slot.leaderName
                cacheWidth: 180
                radius: slot.imageRadius
            }

            Rectangle {
                objectName: "deck-list-placeholder-" + slot.deckId
                visible: !slot.hasLeader
                anchors.fill: parent
                radius: slot.imageRadius
                color: ZelkTheme.surfaceContainerHighest

                IconImage {
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    sourceSize: Qt.size(36, 36)
                    source: "qrc:/ZelkOnline/resources/assets/ui/actions/deck-style.svg"
                    color: ZelkTheme.onSurfaceVariant
                }
            }
        }

        DeckDuplicateNumber {
            objectName: "deck-list-duplicate-" + slot.deckId
            visible: slot.duplicateLabel.length > 0
            anchors.centerIn: parent
            label: slot.duplicateLabel
        }
    }

    // Only the primary button alone counts; other presses go to the click region.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        preventStealing: true
        cursorShape: slot.dragged ? Qt.ClosedHandCursor : Qt.PointingHandCursor
        onPressed: (mouse) => {
            const inContent = mapToItem(slot.content, mouse.x, mouse.y)
            slot.panelModel.pointerDown(slot.deckId, mouse.buttons, mouse.y, inContent.y)
        }
        onPositionChanged: (mouse) => {
            slot.panelModel.pointerMove(slot.deckId, mapToItem(slot.content, mouse.x, mouse.y).y)
        }
        onReleased: slot.panelModel.pointerUp(slot.deckId)
        onCanceled: slot.panelModel.pointerCancel()
    }
}
