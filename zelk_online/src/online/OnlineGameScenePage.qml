import QtQuick
import QtQuick.Controls
import ZelkOnline

// The page of an online match: a centred progress indicator until the cards are read,
// then the match screen over the client; when the cards cannot be read or the screen
// cannot be built, why, with a retry and the way home. Pushed onto the navigation stack,
// it closes itself once the room is gone; shown in place of the home screen, the gate
// replaces it.
Item {
    id: root

    property QtObject client: null
    property QtObject preferences: null

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "online-game-scene-page"

    function showScreen() {
        if (host.screen !== null) {
            screenLoader.setSource("qrc:/ZelkOnline/GameSceneScreenPage.qml", { screen: host.screen, routeItem: root })
        } else {
            screenLoader.source = ""
        }
    }

    StackView.onRemoved: host.routeRemoved()

    Rectangle {
        anchors.fill: parent
        color: ZelkTheme.background
    }

    BusyIndicator {
        objectName: "online-game-scene-loading"
        anchors.centerIn: parent
        visible: host.screen === null && host.failureText.length === 0
        running: visible
    }

    Column {
        objectName: "online-game-scene-failure"
        visible: host.screen === null && host.failureText.length > 0
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: 16

        Label {
            objectName: "online-game-scene-failure-text"
            width: parent.width
            text: host.failureText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: ZelkTheme.onSurface
            font.pixelSize: 16
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12

            ZelkButton {
                objectName: "online-game-scene-back-home"
                releaseActionId: objectName
                kind: ZelkButton.Kind.Outlined
                text: root.tr("Back to Home")
                pressedAction: function() { host.leave() }
            }
            ZelkButton {
                objectName: "online-game-scene-retry"
                releaseActionId: objectName
                text: root.tr("Retry")
                pressedAction: function() { host.retry() }
            }
        }
    }

    Loader {
        id: screenLoader
        objectName: "online-game-scene-screen"
        anchors.fill: parent
        onLoaded: host.attachView(item)
    }

    // Declared after the screen's loader, so that the screen's views go before the screen.
    OnlineGameScenePageHost {
        id: host
        client: root.client
        preferences: root.preferences
        onScreenChanged: root.showScreen()
        onCloseRequested: {
            const view = root.StackView.view
            if (view && root.StackView.index > 0) view.pop(view.get(root.StackView.index - 1))
        }
    }

    Component.onCompleted: root.showScreen()
}
