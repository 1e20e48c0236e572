import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import ZelkOnline

// The application frame: the theme, the F11 key, and the layers around the
// navigation stack that holds every page.
ApplicationWindow {
    id: window

    required property QtObject app

    width: 1280
    height: 800
    // Below this the match's top bar runs into the opponent's board and the replay's
    // side panel cuts its last controls.
    minimumWidth: 1120
    minimumHeight: 700
    visible: true
    title: ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(app.title) : app.title
    color: ZelkTheme.background
    font.family: ZelkTheme.fontFamily
    font.weight: Font.Bold
    palette.highlight: ZelkTheme.selectionColor
    locale: Qt.locale(app.locale)

    Material.theme: ZelkTheme.dark ? Material.Dark : Material.Light
    Material.primary: ZelkTheme.primary
    Material.accent: ZelkTheme.primary
    Material.background: ZelkTheme.background
    Material.foreground: ZelkTheme.onSurface

    // F11 without modifiers, repeats included, whatever holds the focus:
    // also before anything was clicked and while a dialog is open.
    Shortcut {
        sequences: ["F11"]
        context: Qt.ApplicationShortcut
        autoRepeat: true
        onActivated: window.app.toggleFullscreen()
    }

    Item {
        id: frame
        objectName: "root-frame"
        anchors.fill: parent
        focus: true

        // Over every page and dialog while an update is checked, prepared or
        // applied, and the update banner over everything.
        UpdateCoordinatorShell {
            objectName: "update-shell"
            anchors.fill: parent
            coordinator: window.app.updateCoordinator

            ZelkNavigationStack {
                id: pages
                objectName: "navigation-stack"
                anchors.fill: parent
                anchors.topMargin: maintenanceBanner.band
                initialItem: firstScreen
            }

            // Above every page and dialog: the pending-battle overlay, then the
            // maintenance banner.
            Item {
                objectName: "pending-battle-overlay-layer"
                anchors.fill: parent

                OverlayPendingBattle {
                    objectName: "pending-battle-overlay"
                    client: window.app.homeClient ? window.app.homeClient.gameClient : null
                    preferences: window.app.uiPreferencesObject
                }
            }

            Item {
                objectName: "maintenance-banner-layer"
                anchors.fill: parent

                OverlayMaintenanceBanner {
                    id: maintenanceBanner
                    objectName: "maintenance-banner"
                    client: window.app.homeClient ? window.app.homeClient.gameClient : null
                }
            }

            // Middle-button auto-scroll and smooth wheel scrolling for every scroll view.
            OverlayScrollMarker {
                objectName: "pointer-scroll-surface"
            }
        }
    }

    Component {
        id: firstScreen

        FirstLaunchBetaNotice {
            notice: window.app.betaNotice

            Loader {
                anchors.fill: parent
                active: window.app.accountGate !== null
                sourceComponent: accountGate
            }
        }
    }

    Component {
        id: accountGate

        AccountGateScreen {
            controller: window.app.accountGate
            preferences: window.app.uiPreferencesObject
        }
    }

    Component.onCompleted: frame.forceActiveFocus()
}
