import QtQuick
import QtQuick.Controls
import ZelkOnline

// Another player's ranked profile: the header over the statistics view, laid
// out on a canvas 1500 wide and scaled to 0.7 of the window's width. Fetched
// anew at every opening; a failed fetch offers only "Retry".
Rectangle {
    id: dialog

    required property var dialogHost
    property string accountId: ""
    property string username: ""
    property string countryCode: "un"
    // The ranked reads, or an object that leads to them; none uses the program's client.
    property QtObject client: null
    readonly property PublicProfileDialogModel model: profile
    readonly property var metrics: profile.geometry(dialogHost ? dialogHost.width : 0, dialogHost ? dialogHost.height : 0)

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "public-profile-" + accountId
    width: metrics.width
    height: metrics.height
    radius: 12
    readonly property real surfaceElevation: 18
    color: ZelkTheme.surface
    clip: true

    PublicProfileDialogModel {
        id: profile
        client: dialog.client
        accountId: dialog.accountId
        username: dialog.username
        countryCode: dialog.countryCode
    }

    // The callers set the player after creating the dialog; the fetch waits for them.
    Timer {
        interval: 0
        running: true
        onTriggered: profile.open()
    }

    Item {
        id: canvas
        width: 1500
        height: dialog.metrics.canvasHeight
        transformOrigin: Item.TopLeft
        scale: dialog.metrics.scale

        BusyIndicator {
            objectName: "public-profile-loading"
            anchors.centerIn: parent
            running: visible
            visible: profile.state === "loading" || profile.state === "idle"
        }

        ZelkButton {
            objectName: "public-profile-retry"
            releaseActionId: objectName
            anchors.centerIn: parent
            visible: profile.state === "failed"
            text: "↻  " + dialog.tr("Retry")
            pressedAction: function() { profile.retry() }
        }

        Column {
            visible: profile.state === "ready"
            x: 24
            y: 24
            width: parent.width - 48
            height: parent.height - 48
            spacing: 20

            RankedProfileHeader {
                id: header
                elementKey: "public-profile-header"
                publicName: profile.publicName
                countryCode: dialog.countryCode
                portraitCardId: profile.portraitCardId
                portraitCardSet: profile.portraitCardSet
                portraitCardName: profile.portraitCardName
                hasRating: profile.hasRating
                bounty: profile.bounty
                ratingFormat: profile.ratingFormat
            }

            ProfileStatsView {
                width: parent.width
                height: Math.max(0, parent.height - header.height - 20)
                stats: profile.stats
                publicView: true
            }
        }
    }
}
