import QtQuick
import QtQuick.Controls
import ZelkOnline

// Wraps every page: while the update coordinator blocks the start, the
// loading view with its state covers everything below it; over everything, the
// update banner when there is an update to tell about. A page that stays in use
// under the banner (a match) moves down below it, so that none of its controls
// lies hidden behind the banner. Pages below find the coordinator through this scope.
UpdateCoordinatorScope {
    id: root

    default property alias content: contentSlot.data
    readonly property bool blocking: coordinator !== null && coordinator.blocksStartup
    readonly property bool bannerShown: coordinator !== null && coordinator.showsBanner
    readonly property real bannerBand: bannerShown && !blocking && banner.item !== null ? banner.y + banner.height + 12 : 0

    Item {
        id: contentSlot
        objectName: "update-shell-content"
        anchors.fill: parent
        anchors.topMargin: root.bannerBand
    }

    // Dialogs open on the window's own layer, above every page; the cover goes
    // above them too, so that nothing of the program can be used behind it.
    Item {
        id: cover
        parent: root.Window.window !== null ? root.Window.window.contentItem : root
        anchors.fill: parent
        z: 1000000000
        visible: root.blocking || root.bannerShown

        ZelkStartupLoadingView {
            objectName: "update-shell-loading"
            anchors.fill: parent
            visible: root.blocking
            progress: root.coordinator !== null ? root.coordinator.progress : -1

            footer: Label {
                objectName: "update-shell-status"
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                color: ZelkTheme.onSurfaceVariant
                font.pixelSize: 16
                font.weight: Font.Bold
                text: root.coordinator !== null && ApplicationLocalizationScope.revision >= 0
                    ? ApplicationLocalizationScope.tr(root.coordinator.statusMessage) : ""
            }
        }

        Loader {
            id: banner
            objectName: "update-shell-banner"
            active: root.bannerShown
            x: (cover.width - width) / 2
            y: 12
            width: Math.min(720, cover.width - 24)
            sourceComponent: GlobalUpdateBanner {
                coordinator: root.coordinator
            }
        }
    }
}
