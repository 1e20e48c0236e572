import QtQuick
import QtQuick.Controls
import ZelkOnline

// The page of an online match: a centred progress indicator until the cards are read,
// then the match screen over the client. Pushed onto the navigation stack, it closes
// itself once the room is gone; shown in place of the home screen, the gate replaces it.
Item {
    id: root

    property QtObject client: null
    property QtObject preferences: null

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
        visible: host.screen === null
        running: visible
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
