import QtQuick
import QtQuick.Controls
import ZelkOnline

// The launch control under the poster: the Play button over the mode
// selector, and in the private mode the room format and timer rows above and
// the room code row below. What it shows is the lobby's; every press goes
// back to the lobby.
Column {
    id: control

    required property QtObject lobby
    // The poster the mode panel is centred on.
    property Item poster: null
    property real controlWidth: 0
    // The panel's width when the poster cannot be measured.
    property real panelWidth: 0
    property real controlHeight: 0
    property real sectionGap: 0

    readonly property real unit: controlHeight / 126
    readonly property bool privateMode: lobby.mode === "private"
    readonly property string roomCode: lobby.privateRoomCode
    readonly property bool roomWaiting: roomCode.length > 0
    readonly property bool rowsLocked: lobby.busy || roomWaiting
    readonly property alias modeState: launchState
    readonly property alias codeField: code

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    function joinPrivateRoom() {
        if (lobby.joiningRoom || lobby.busy) return
        const typed = code.text.trim()
        if (typed.length === 0) {
            code.forceActiveFocus()
            return
        }
        lobby.joinPrivateRoomByCode(typed)
    }

    function copyPrivateRoomCode() {
        if (lobby.privateRoomCode.length > 0) BattleClipboard.copyText(lobby.privateRoomCode)
    }

    spacing: 0

    BattleLaunchControlState {
        id: launchState
        onModeSelected: (mode) => control.lobby.selectBattleMode(mode)
    }

    Component.onDestruction: launchState.removeModeOverlayImmediately()

    // The field follows the own room's code, and forgets a typed code when
    // the private mode is left.
    onRoomCodeChanged: {
        code.text = roomCode
        code.cursorPosition = code.text.length
    }
    Connections {
        target: control.lobby
        function onJoinFinished(joined) {
            if (!joined) return
            code.clear()
            code.focus = false
        }
    }
    onPrivateModeChanged: if (!privateMode) {
        code.clear()
        code.focus = false
    }

    // The private room's format: as wide as the control, or as its longest label needs.
    Rectangle {
        id: formatRow
        readonly property real widestLabel: {
            let widest = 0
            for (let i = 0; i < formats.count; ++i) {
                const button = formats.itemAt(i)
                if (button) widest = Math.max(widest, button.contentImplicitWidth)
            }
            return widest
        }
        visible: control.privateMode
        anchors.horizontalCenter: parent.horizontalCenter
        width: launchState.formatRowWidth(control.controlWidth, widestLabel, control.Window.width)
        height: 38 * control.unit
        radius: 8 * control.unit
        color: ZelkTheme.surfaceContainerHigh
        clip: true

        Row {
            anchors.fill: parent

            Repeater {
                id: formats
                model: [{ value: "standard", label: "Standard" }, { value: "extra", label: "Extra" },
                        { value: "unlimited", label: "Unlimited" }]

                delegate: ZelkButton {
                    required property var modelData
                    objectName: "battle-private-format-" + modelData.value
                    releaseActionId: objectName
                    width: formatRow.width / 3
                    height: parent.height
                    kind: control.lobby.privateRoomFormat === modelData.value ? ZelkButton.Kind.Filled
                                                                               : ZelkButton.Kind.Text
                    text: control.tr(modelData.label)
                    pressedAction: control.rowsLocked ? null : function() {
                        control.lobby.selectPrivateRoomFormat(modelData.value)
                    }
                }
            }
        }
    }

    Item { visible: control.privateMode; width: 1; height: control.sectionGap }

    // The timer of a new private room.
    Row {
        visible: control.privateMode
        anchors.horizontalCenter: parent.horizontalCenter
        height: 30 * control.unit
        spacing: 0.12 * control.controlWidth

        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: control.tr("Timer")
            color: ZelkTheme.onSurface
            font.pixelSize: Math.max(1, 13 * control.unit)
            font.weight: 900
        }

        Switch {
            objectName: "battle-private-timer"
            anchors.verticalCenter: parent.verticalCenter
            scale: Math.max(0.1, control.unit)
            checked: control.lobby.privateRoomTimerEnabled
            enabled: !control.rowsLocked
            onToggled: control.lobby.setPrivateRoomTimerEnabled(checked)
        }
    }

    Item { visible: control.privateMode; width: 1; height: control.sectionGap }

    // The Play button over the mode selector.
    Rectangle {
        id: mainBlock
        anchors.horizontalCenter: parent.horizontalCenter
        width: control.controlWidth
        height: control.controlHeight
        radius: 14 * control.unit
        color: ZelkTheme.surfaceContainerHigh
        border.color: ZelkTheme.outlineVariant
        border.width: 1
        clip: true

        ReleaseActionButton {
            id: play
            objectName: "battle-play"
            releaseActionId: objectName
            width: parent.width
            height: parent.height * 2 / 3
            borderRadius: 0
            cursorShape: Qt.PointingHandCursor
            readonly property bool illegal: control.lobby.playIllegal
            readonly property string label: control.lobby.playLabel
            feedbackColor: illegal ? ZelkTheme.onError : ZelkTheme.onPrimary
            pressedAction: control.lobby.playEnabled ? function() { control.lobby.playSelectedMode() } : null

            Rectangle {
                id: playFill
                objectName: "battle-play-fill"
                width: play.width
                height: play.height
                // The block's rounded top corners; the lower corners stay square.
                radius: Math.max(0, 14 * control.unit - 1)
                color: play.illegal ? ZelkTheme.error
                       : play.innerEnabled ? ZelkTheme.primary : Qt.rgba(ZelkTheme.onSurface.r, ZelkTheme.onSurface.g,
                                                                         ZelkTheme.onSurface.b, 0.12)

                Rectangle {
                    y: parent.height / 2
                    width: parent.width
                    height: parent.height / 2
                    color: parent.color
                }

                Text {
                    objectName: "battle-play-label"
                    anchors.fill: parent
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: control.tr(play.label)
                    color: play.illegal ? ZelkTheme.onError
                           : play.innerEnabled ? ZelkTheme.onPrimary
                           : Qt.rgba(ZelkTheme.onSurface.r, ZelkTheme.onSurface.g, ZelkTheme.onSurface.b, 0.38)
                    font.family: ZelkTheme.fontFamily
                    font.pixelSize: Math.max(1, 28 * control.unit)
                    font.weight: Font.Bold
                }
            }
        }

        Rectangle {
            y: play.height
            width: parent.width
            height: 1
            color: ZelkTheme.outlineVariant
        }

        TapRegionGroupMember {
            groupId: launchState.tapGroup
            y: play.height + 1
            width: parent.width
            height: parent.height - y

            ReleaseActionButton {
                id: selector
                objectName: "battle-mode-selector"
                releaseActionId: objectName
                anchors.fill: parent
                borderRadius: 0
                cursorShape: control.lobby.busy ? Qt.ArrowCursor : Qt.PointingHandCursor
                pressedAction: control.lobby.busy ? null : function() { launchState.toggleModeOverlay() }

                Rectangle {
                    width: selector.width
                    height: selector.height
                    radius: Math.max(0, 14 * control.unit - 1)
                    color: ZelkTheme.surfaceContainerHigh

                    Rectangle {
                        width: parent.width
                        height: parent.height / 2
                        color: parent.color
                    }

                    Text {
                        objectName: "battle-mode-selector-label"
                        anchors.fill: parent
                        anchors.leftMargin: 36 * control.unit
                        anchors.rightMargin: 36 * control.unit
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                        text: control.tr(control.lobby.modeLabel)
                        color: selector.innerEnabled ? ZelkTheme.onSurface : ZelkTheme.onSurfaceVariant
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: Math.max(1, 16 * control.unit)
                        font.weight: Font.Bold
                    }

                    Text {
                        anchors.right: parent.right
                        anchors.rightMargin: 12 * control.unit
                        anchors.verticalCenter: parent.verticalCenter
                        text: "\u25BE"
                        color: ZelkTheme.onSurfaceVariant
                        font.pixelSize: Math.max(1, 22 * control.unit)
                    }
                }
            }
        }
    }

    Item { visible: control.privateMode; width: 1; height: control.sectionGap }

    // The room code: joins another player's room, or shows the own room's code.
    Rectangle {
        visible: control.privateMode
        anchors.horizontalCenter: parent.horizontalCenter
        width: control.controlWidth
        height: 38 * control.unit
        radius: 8 * control.unit
        color: ZelkTheme.surfaceContainerHigh
        border.color: ZelkTheme.outlineVariant
        border.width: 1
        clip: true

        TextField {
            id: code
            objectName: "battle-private-room-code"
            x: 8 * control.unit
            y: -3 * control.unit
            width: parent.width - join.width - x
            height: parent.height
            background: null
            topPadding: 0
            bottomPadding: 0
            leftPadding: 4 * control.unit
            placeholderText: control.tr("Room code...")
            placeholderTextColor: ZelkTheme.onSurfaceVariant
            color: ZelkTheme.onSurface
            font.pixelSize: Math.max(1, 15 * control.unit)
            verticalAlignment: TextInput.AlignVCenter
            inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
            EnterKey.type: Qt.EnterKeyDone
            readOnly: control.roomWaiting
            enabled: !control.lobby.busy && !control.lobby.joiningRoom
            maximumLength: 12
            validator: RegularExpressionValidator { regularExpression: /[A-Za-z0-9\s]{0,12}/ }
            // Not bound: every rebuild of the lobby would throw away what was typed.
            Component.onCompleted: text = control.roomCode
            onAccepted: if (!control.roomWaiting) control.joinPrivateRoom()
        }

        ReleaseActionButton {
            id: join
            objectName: "battle-private-room-join"
            releaseActionId: objectName
            anchors.right: parent.right
            width: 48 * control.unit
            height: parent.height
            borderRadius: 0
            cursorShape: Qt.PointingHandCursor
            readonly property string tooltip: control.roomWaiting ? control.tr("Copy code") : control.tr("Join room")
            pressedAction: control.lobby.busy || control.lobby.joiningRoom ? null : function() {
                if (control.roomWaiting) control.copyPrivateRoomCode()
                else control.joinPrivateRoom()
            }
            ToolTip.visible: hoveredNow
            ToolTip.text: tooltip

            Item {
                width: join.width
                height: join.height

                BusyIndicator {
                    anchors.centerIn: parent
                    visible: control.lobby.joiningRoom
                    running: visible && TickerMode.tickersOn
                    width: 18 * control.unit
                    height: width
                }

                Text {
                    objectName: "battle-private-room-join-icon"
                    anchors.centerIn: parent
                    visible: !control.lobby.joiningRoom && !control.roomWaiting
                    // A sign-in arrow.
                    text: "\u2192"
                    color: join.innerEnabled ? ZelkTheme.onSurface : ZelkTheme.onSurfaceVariant
                    font.pixelSize: Math.max(1, 23 * control.unit)
                }

                // The copy mark: two overlapping sheets.
                Item {
                    objectName: "battle-private-room-copy-icon"
                    anchors.centerIn: parent
                    visible: !control.lobby.joiningRoom && control.roomWaiting
                    width: 23 * control.unit
                    height: width

                    Repeater {
                        model: 2
                        Rectangle {
                            required property int index
                            x: (1 - index) * parent.width * 0.3
                            y: index * parent.height * 0.3
                            width: parent.width * 0.7
                            height: parent.height * 0.7
                            radius: 2 * control.unit
                            color: ZelkTheme.surfaceContainerHigh
                            border.width: Math.max(1, 2 * control.unit)
                            border.color: join.innerEnabled ? ZelkTheme.onSurface : ZelkTheme.onSurfaceVariant
                        }
                    }
                }
            }
        }
    }

    BattleModePanel {
        launchState: control.modeState
        lobby: control.lobby
        poster: control.poster
        fallbackWidth: control.panelWidth
        anchorItem: control
    }
}
