import QtQuick
import ZelkOnline

// The rank screen over the lobby, in a dialog of its own.
Rectangle {
    id: dialog

    required property var dialogHost
    property QtObject client: null
    property string initialFormat: "standard"

    objectName: "rank-screen-dialog"
    width: dialogHost ? Math.min(960, dialogHost.width * 0.8) : 800
    height: dialogHost ? Math.max(0, dialogHost.height - 48) : 600
    radius: 12
    color: ZelkTheme.surface
    clip: true

    Loader {
        anchors.fill: parent
        anchors.margins: 24
        // Created once the caller has set the client and the format.
        active: dialog.client !== null
        sourceComponent: RankScreen {
            client: dialog.client
            initialFormat: dialog.initialFormat
        }
    }
}
