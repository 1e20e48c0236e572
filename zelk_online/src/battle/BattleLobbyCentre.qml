import QtQuick
import QtQuick.Controls
import ZelkOnline

// The centre column of the lobby: the selected deck (the poster's place) over
// the Play button and the mode choice, with the private-room rows in the
// private mode.
Column {
    id: centre

    required property QtObject lobby
    property real posterHeight: 0
    property real controlHeight: 0
    property real gap: 0
    readonly property bool privateMode: lobby.mode === "private"
    readonly property real unit: controlHeight / 126
    readonly property bool roomWaiting: lobby.privateRoomCode.length > 0

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    spacing: privateMode ? gap / 2 : gap

    // The selected deck: its leader's picture, name and bounty line.
    Rectangle {
        objectName: "battle-selected-deck-card"
        width: centre.width
        height: centre.posterHeight
        radius: 10
        color: "#E9DCC0"
        border.color: "#30271F"
        border.width: 2

        Item {
            id: frame
            x: parent.width * 0.0971
            y: parent.height * 0.08
            width: parent.width * 0.80335
            height: parent.height * 0.55
            clip: true

            CardVisualImage {
                visible: centre.lobby.leaderId.length > 0
                anchors.horizontalCenter: parent.horizontalCenter
                y: frame.height * centre.lobby.leaderImageY - frame.height * 0.38
                width: frame.width
                height: frame.width * 838 / 600
                cardId: centre.lobby.leaderId
                cardSet: centre.lobby.leaderSet
                cardName: centre.lobby.posterName
                large: true
            }
        }

        Text {
            objectName: "battle-poster-name"
            anchors.horizontalCenter: parent.horizontalCenter
            y: parent.height * 0.68
            width: parent.width * 0.9
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: centre.lobby.posterName.toUpperCase()
            color: "#30271F"
            font.pixelSize: Math.max(8, parent.height * 0.07)
            font.weight: 900
        }

        Text {
            objectName: "battle-poster-status"
            anchors.horizontalCenter: parent.horizontalCenter
            y: parent.height * 0.83
            textFormat: Text.PlainText
            text: centre.lobby.statusLabel.length > 0
                  ? centre.lobby.statusLabel
                  : centre.lobby.bounty.toLocaleString(Qt.locale("en_US"), "f", 0) + "-"
            color: "#30271F"
            font.pixelSize: Math.max(8, parent.height * 0.05)
            font.weight: 700
        }

        ReleaseActionInkWell {
            objectName: "battle-ranked-selected-deck"
            anchors.fill: parent
            tapAction: centre.lobby.hasDecks ? function() { centre.lobby.chooseRankedDeck() } : null
        }
    }

    // The private room's format and timer, above the Play button.
    Row {
        visible: centre.privateMode
        width: centre.width
        height: 38 * centre.unit

        Repeater {
            model: [{ value: "standard", label: "Standard" }, { value: "extra", label: "Extra" },
                    { value: "unlimited", label: "Unlimited" }]

            delegate: ZelkButton {
                required property var modelData
                objectName: "battle-private-format-" + modelData.value
                releaseActionId: objectName
                width: centre.width / 3
                height: parent.height
                kind: centre.lobby.privateRoomFormat === modelData.value ? ZelkButton.Kind.Filled : ZelkButton.Kind.Text
                text: centre.tr(modelData.label)
                pressedAction: centre.lobby.busy || centre.roomWaiting ? null : function() {
                    centre.lobby.selectPrivateRoomFormat(modelData.value)
                }
            }
        }
    }

    Row {
        visible: centre.privateMode
        anchors.horizontalCenter: parent.horizontalCenter
        height: 30 * centre.unit
        spacing: 0.12 * centre.width

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: centre.tr("Timer")
            color: ZelkTheme.onSurface
            font.pixelSize: Math.max(8, 13 * centre.unit)
            font.weight: 900
        }

        Switch {
            objectName: "battle-private-timer"
            anchors.verticalCenter: parent.verticalCenter
            checked: centre.lobby.privateRoomTimerEnabled
            enabled: !centre.lobby.busy && !centre.roomWaiting
            onToggled: centre.lobby.setPrivateRoomTimerEnabled(checked)
        }
    }

    // The Play button over the mode choice.
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: centre.width * 0.9
        height: centre.controlHeight
        radius: 14 * centre.unit
        color: ZelkTheme.surfaceContainerHigh
        border.color: ZelkTheme.outlineVariant
        clip: true

        ZelkButton {
            objectName: "battle-play"
            releaseActionId: objectName
            width: parent.width
            height: parent.height * 2 / 3
            kind: centre.lobby.playIllegal ? ZelkButton.Kind.Danger : ZelkButton.Kind.Filled
            text: centre.tr(centre.lobby.playLabel)
            pressedAction: centre.lobby.playEnabled ? function() { centre.lobby.playSelectedMode() } : null
        }

        ComboBox {
            objectName: "battle-mode-selector"
            y: parent.height * 2 / 3
            width: parent.width
            height: parent.height / 3
            enabled: !centre.lobby.busy
            model: centre.lobby.modes
            textRole: "label"
            valueRole: "value"
            contentItem: Text {
                leftPadding: 12
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                text: centre.tr(parent.displayText)
                color: ZelkTheme.onSurface
                font.pixelSize: Math.max(10, 16 * centre.unit)
                font.weight: 700
            }
            currentIndex: indexOfValue(centre.lobby.mode)
            onActivated: centre.lobby.selectBattleMode(currentValue)
        }
    }

    // The room code: joins another player's room, or shows the own room's code.
    Row {
        visible: centre.privateMode
        anchors.horizontalCenter: parent.horizontalCenter
        width: centre.width * 0.9
        height: 38 * centre.unit

        TextField {
            id: code
            objectName: "battle-private-room-code"
            width: parent.width - join.width
            height: parent.height
            placeholderText: centre.tr("Room code...")
            placeholderTextColor: ZelkTheme.onSurfaceVariant
            color: ZelkTheme.onSurface
            readOnly: centre.roomWaiting
            enabled: !centre.lobby.busy && !centre.lobby.joiningRoom
            maximumLength: 12
            validator: RegularExpressionValidator { regularExpression: /[A-Za-z0-9\s]*/ }
            text: centre.lobby.privateRoomCode
            onAccepted: if (!centre.roomWaiting) centre.lobby.joinPrivateRoomByCode(text)
        }

        ZelkButton {
            id: join
            objectName: "battle-private-room-join"
            releaseActionId: objectName
            width: 48 * centre.unit
            height: parent.height
            kind: ZelkButton.Kind.Outlined
            text: centre.roomWaiting ? "⧉" : "→"
            tooltip: centre.roomWaiting ? centre.tr("Copy code") : centre.tr("Join room")
            pressedAction: centre.lobby.busy || centre.lobby.joiningRoom ? null : function() {
                if (centre.roomWaiting) {
                    code.selectAll()
                    code.copy()
                    code.deselect()
                } else {
                    centre.lobby.joinPrivateRoomByCode(code.text)
                }
            }
        }

        Connections {
            target: centre.lobby
            function onJoinFinished(joined) { if (joined) { code.clear(); code.focus = false } }
        }
    }
}
