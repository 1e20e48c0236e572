import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import ZelkOnline

// Over every page, below the maintenance banner: the battle the player waits for, with
// Cancel, and the newest invite from a friend. Nothing here takes a pointer while it is
// not visible.
Item {
    id: root

    property QtObject client: null
    property QtObject preferences: null
    // Tests hand in a model on their own clock.
    property PendingBattleOverlayModel model: PendingBattleOverlayModel {
        client: root.client
        preferences: root.preferences
    }

    anchors.fill: parent
    opacity: root.model.overlayVisible ? 1 : 0
    enabled: root.model.overlayVisible
    Behavior on opacity { NumberAnimation { duration: root.model.fadeMs } }

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    Rectangle {
        id: pending
        objectName: root.model.pendingBannerId.length > 0 ? root.model.pendingBannerId : "global-pending-none"
        visible: root.model.pendingKind !== 0
        x: root.model.bandLeft + Math.max(0, (root.width - root.model.bandLeft - width) / 2)
        y: root.model.pendingTop
        width: Math.min(pendingRow.implicitWidth + 24, root.width - 48)
        height: 52
        radius: 14
        color: ZelkTheme.surfaceContainerHigh
        border.color: ZelkTheme.primary
        border.width: 1.5

        Row {
            id: pendingRow
            anchors.verticalCenter: parent.verticalCenter
            x: 12
            spacing: 12

            // Turns for as long as the player waits.
            BusyIndicator {
                objectName: "global-pending-progress"
                width: 20
                height: 20
                padding: 0
                anchors.verticalCenter: parent.verticalCenter
                running: pending.visible
                Material.accent: ZelkTheme.primary
            }

            Text {
                objectName: "global-pending-label"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, root.width - 48 - 24 - 20 - cancel.width - 24)
                text: root.model.pendingRefusal.length > 0 ? root.model.pendingRefusal : root.model.pendingLabel
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: root.model.pendingRefusal.length > 0 ? ZelkTheme.error : ZelkTheme.onSurface
                font.pixelSize: 15
            }

            ZelkButton {
                id: cancel
                objectName: root.model.pendingCancelId
                releaseActionId: root.model.pendingCancelId
                anchors.verticalCenter: parent.verticalCenter
                kind: ZelkButton.Kind.Outlined
                text: root.tr("Cancel")
                pressedAction: function() { root.model.cancelPending() }
            }
        }
    }

    Rectangle {
        id: invite
        objectName: root.model.inviteShown ? root.model.inviteBannerId : "incoming-battle-invite-none"
        visible: root.model.inviteShown
        width: root.model.inviteWidth(root.width)
        x: root.width - width - 10
        y: root.model.inviteTop(root.width)
        height: 52
        radius: 14
        color: ZelkTheme.surfaceContainerHigh
        border.color: ZelkTheme.primary
        border.width: 1.5

        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 12
            width: parent.width - 24
            spacing: 8

            Text {
                id: mail
                anchors.verticalCenter: parent.verticalCenter
                text: "\u2709"
                color: ZelkTheme.primary
                font.pixelSize: 20
            }

            Text {
                objectName: "incoming-battle-invite-label"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - mail.width - decline.width - accept.width - 3 * parent.spacing
                text: root.model.inviteRefusal.length > 0 ? root.model.inviteRefusal : root.model.inviteLabel
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: root.model.inviteRefusal.length > 0 ? ZelkTheme.error : ZelkTheme.onSurface
                font.pixelSize: 15
            }

            ZelkButton {
                id: decline
                objectName: "incoming-battle-invite-decline"
                releaseActionId: objectName
                anchors.verticalCenter: parent.verticalCenter
                kind: ZelkButton.Kind.Text
                text: root.tr("Decline")
                enabled: !root.model.busy
                pressedAction: function() { root.model.respond(false) }
            }

            ZelkButton {
                id: accept
                objectName: "incoming-battle-invite-accept"
                releaseActionId: objectName
                anchors.verticalCenter: parent.verticalCenter
                kind: ZelkButton.Kind.Filled
                text: root.tr("Accept")
                enabled: root.model.acceptEnabled
                pressedAction: function() { root.model.respond(true) }
            }
        }
    }
}
