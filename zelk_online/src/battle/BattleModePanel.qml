import QtQuick
import QtQuick.Controls
import ZelkOnline

// The mode panel: a sheet that slides up from the bottom of the window,
// centred on the poster, over a dimming barrier that swallows the pointer.
// A release outside the panel and the mode selector closes it.
Item {
    id: overlay

    required property BattleLaunchControlState launchState
    required property QtObject lobby
    property Item poster: null
    property real fallbackWidth: 0
    // Any item of the window the panel is shown in.
    property Item anchorItem: null

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    parent: anchorItem ? anchorItem.Window.contentItem : null
    anchors.fill: parent
    visible: launchState.panelShown
    z: 1000

    // Bumped on a resize at once and again one turn later, when the poster has
    // been laid out anew, so the placement measures the poster again.
    property int measure: 0
    onWidthChanged: { measure++; Qt.callLater(() => overlay.measure++) }
    onHeightChanged: { measure++; Qt.callLater(() => overlay.measure++) }
    onFallbackWidthChanged: { measure++; Qt.callLater(() => overlay.measure++) }

    Loader {
        anchors.fill: parent
        active: overlay.launchState.panelShown
        sourceComponent: Item {
            id: entry

            readonly property rect posterRect: {
                const follow = overlay.measure + overlay.width + overlay.height
                const poster = overlay.poster
                if (!poster || !poster.visible || poster.width <= 0) return Qt.rect(0, 0, 0, 0)
                const origin = poster.mapToItem(entry, 0, 0)
                return Qt.rect(origin.x, origin.y, poster.width, poster.height)
            }
            readonly property rect placement: overlay.launchState.panelPlacement(
                entry.width, entry.height, posterRect, overlay.fallbackWidth)

            MouseArea {
                objectName: "battle-mode-barrier"
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                hoverEnabled: true
                preventStealing: true
                onWheel: (wheel) => wheel.accepted = true

                Rectangle {
                    anchors.fill: parent
                    color: "black"
                    opacity: overlay.launchState.barrierOpacity
                }
            }

            DismissOnOutsideClickUp {
                id: sheet
                groupId: overlay.launchState.tapGroup
                x: entry.placement.x
                width: entry.placement.width
                height: Math.min(entry.placement.height, panel.contentHeight)
                y: entry.height - height * overlay.launchState.slide
                onDismissed: overlay.launchState.closeModeOverlay()

                BattleModeSheet {
                    id: panel
                    anchors.fill: parent
                    lobby: overlay.lobby
                    onPicked: (mode) => overlay.launchState.selectModeFromPanel(mode)
                }
            }
        }
    }
}
