import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import ZelkOnline

// The friend requests as they were when the dialog opened: incoming ones to
// accept or decline, then outgoing ones still pending. An answer closes the
// dialog with {requestId, accept}.
ZelkOverlayPanel {
    id: dialog

    required property var dialogHost
    property var requests: []

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "friends-requests-dialog"
    title: tr("Requests")
    minimumWidth: 608
    maximumWidth: 608

    content: Item {
        width: 560
        height: Math.min(430, 0.62 * (dialog.Window.window ? dialog.Window.window.height : 700))

        Label {
            objectName: "friends-requests-empty"
            visible: dialog.requests.length === 0
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: dialog.tr("Nothing pending.")
            color: ZelkTheme.onSurfaceVariant
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 15
        }

        ListView {
            anchors.fill: parent
            clip: true
            model: dialog.requests
            delegate: Item {
                id: requestTile
                required property var modelData
                objectName: "friends-request-" + modelData.requestId
                width: ListView.view.width
                height: 60

                Column {
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 120
                    Label {
                        width: parent.width
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        text: requestTile.modelData.username
                        color: ZelkTheme.onSurface
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 15
                        font.weight: 700
                    }
                    Label {
                        objectName: requestTile.objectName + "-subtitle"
                        textFormat: Text.PlainText
                        text: dialog.tr(requestTile.modelData.incoming ? "Wants to be friends" : "Request pending")
                        color: ZelkTheme.onSurfaceVariant
                        font.family: ZelkTheme.fontFamily
                        font.pixelSize: 13
                    }
                }

                Row {
                    visible: requestTile.modelData.incoming
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    ZelkButton {
                        objectName: requestTile.objectName + "-accept"
                        releaseActionId: objectName
                        kind: ZelkButton.Kind.Icon
                        iconSource: "qrc:/ZelkOnline/resources/assets/ui/actions/check.svg"
                        tooltip: dialog.tr("Accept")
                        pressedAction: function() {
                            dialog.dialogHost.close({ requestId: requestTile.modelData.requestId, accept: true })
                        }
                    }
                    ZelkButton {
                        objectName: requestTile.objectName + "-decline"
                        releaseActionId: objectName
                        kind: ZelkButton.Kind.Icon
                        iconSource: "qrc:/ZelkOnline/resources/assets/ui/social/close.svg"
                        tooltip: dialog.tr("Decline")
                        pressedAction: function() {
                            dialog.dialogHost.close({ requestId: requestTile.modelData.requestId, accept: false })
                        }
                    }
                }

                IconImage {
                    visible: !requestTile.modelData.incoming
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    sourceSize: Qt.size(20, 20)
                    source: "qrc:/ZelkOnline/resources/assets/ui/social/hourglass.svg"
                    color: ZelkTheme.onSurfaceVariant
                }
            }
        }
    }
}
