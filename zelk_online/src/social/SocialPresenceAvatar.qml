import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import ZelkOnline

// A friend's round avatar with the presence dot. While the friend plays a
// match it is a red badge whose eye and crossed cutlasses take turns, and a
// click on it asks to watch the match.
Item {
    id: avatar

    property string accountId: ""
    property string initial: "?"
    property bool online: false
    property bool inBattle: false
    property string cardId: ""
    property string cardSet: ""
    property string cardName: ""
    property color ringColor: ZelkTheme.surfaceContainerLow
    // The eye first, each time the friend enters a match.
    property bool showsEye: true

    signal portraitNeeded()
    signal spectateRequested()

    width: 44
    height: 44

    onAccountIdChanged: portraitNeeded()
    onInBattleChanged: {
        showsEye = true
        glyphTimer.restart()
    }
    Component.onCompleted: portraitNeeded()

    Timer {
        id: glyphTimer
        interval: FriendsPageValues.battleGlyphSwapMilliseconds
        repeat: true
        running: avatar.inBattle && avatar.TickerMode.tickersOn
        onTriggered: avatar.showsEye = !avatar.showsEye
    }

    RankedProfileAvatar {
        objectName: "friends-avatar-" + avatar.accountId
        visible: !avatar.inBattle
        diameter: 44
        cardId: avatar.cardId
        cardSet: avatar.cardSet
        cardName: avatar.cardName
        initial: avatar.initial
    }

    Rectangle {
        objectName: "friends-spectate-" + avatar.accountId
        visible: avatar.inBattle
        anchors.fill: parent
        radius: width / 2
        color: "#d32f2f"

        IconImage {
            objectName: "spectate-eye"
            anchors.centerIn: parent
            width: 25.3
            height: 25.3
            sourceSize: Qt.size(26, 26)
            source: "qrc:/ZelkOnline/resources/assets/ui/social/eye.svg"
            color: "white"
            opacity: avatar.showsEye ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 180 } }
        }

        // The picture drawn as a one-colour icon in the badge's white.
        IconImage {
            objectName: "spectate-battle"
            anchors.centerIn: parent
            width: 25.3
            height: 25.3
            sourceSize: Qt.size(26, 26)
            source: "qrc:/ZelkOnline/resources/assets/ui/navigation/battle_crossed_cutlasses.png"
            fillMode: Image.PreserveAspectFit
            color: "white"
            opacity: avatar.showsEye ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 180 } }
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            hoverEnabled: true
            ToolTip.visible: containsMouse
            ToolTip.text: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr("Spectate battle") : "Spectate battle"
            onClicked: avatar.spectateRequested()
        }
    }

    Rectangle {
        objectName: "friends-presence-" + avatar.accountId
        x: -2
        y: avatar.height - height + 2
        width: 13
        height: 13
        radius: 6.5
        color: avatar.online ? "#00e676" : "#9e9e9e"
        border.width: 2
        border.color: avatar.ringColor
    }
}
