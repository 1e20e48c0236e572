import QtQuick
import ZelkOnline

// Where the root offers no account gate (no online client or session store,
// as in view tests): the start-up loading view while the connection is made,
// then the signed-in screens behind the card picture gate.
ZelkStartupHandoff {
    id: gate

    property QtObject app: null

    objectName: "account-gate-stand-in"
    loading: !(app && app.signedInStandInReady)

    Loader {
        anchors.fill: parent
        active: gate.app !== null && gate.app.signedInStandInReady
        sourceComponent: CardVisualPreparationGate {
            content: Component {
                HomeScreen {
                    client: gate.app.homeClient
                    preferences: gate.app.uiPreferencesObject
                }
            }
        }
    }

    Component.onCompleted: if (app) app.startSignedInStandIn()
}
