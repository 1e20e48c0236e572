import QtQuick
import ZelkOnline

// Stand-in for the account gate until it lands: the start-up loading view the
// gate shows while it restores a session.
ZelkStartupHandoff {
    objectName: "account-gate-stand-in"
    loading: true

    Item {
        anchors.fill: parent
    }
}
