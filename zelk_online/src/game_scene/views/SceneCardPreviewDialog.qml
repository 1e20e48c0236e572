import QtQuick
import ZelkOnline

// The modal preview dialog over the table: a dim barrier that keeps the
// dialog open when tapped, and a page with the enlarged card and, when the
// caller gives one, a footer below it. It fades in and grows from 0.96 to
// full size over 260 ms.
Item {
    id: dialog

    property SceneCardPreviewDialogModel dialogModel: null
    // Built into the page below the card when the dialog has a footer.
    property Component footer: null
    readonly property bool shown: dialogModel !== null && dialogModel.open
    readonly property real safeWidth: Math.max(0, width - 40)
    readonly property real safeHeight: Math.max(0, height - 40)
    readonly property real pageWidth: dialogModel ? dialogModel.dialogWidth(safeWidth, safeHeight) : 0
    property real progress: shown ? 1 : 0

    Behavior on progress { NumberAnimation { duration: 260 } }

    visible: progress > 0
    z: 1000

    Rectangle {
        id: barrier
        objectName: "game-scene-card-preview-barrier"
        anchors.fill: parent
        color: "black"
        opacity: 0.76 * dialog.progress
        Accessible.name: dialog.dialogModel ? dialog.dialogModel.barrierLabel : ""
        Accessible.role: Accessible.Button

        MouseArea {
            anchors.fill: parent
            enabled: dialog.shown
            acceptedButtons: Qt.AllButtons
            onClicked: dialog.dialogModel.barrierTapped()
        }
    }

    Rectangle {
        id: page
        objectName: dialog.dialogModel ? dialog.dialogModel.pageKey : ""
        color: "transparent"
        anchors.centerIn: parent
        width: dialog.pageWidth
        height: column.height
        opacity: dialog.progress
        scale: 0.96 + 0.04 * (1 - Math.pow(1 - dialog.progress, 3))
        Behavior on color { ColorAnimation { duration: 200 } }

        Column {
            id: column
            width: parent.width
            spacing: 14

            SceneCardPreviewPanel {
                width: column.width
                height: column.width / 0.7194213381555153
                preview: dialog.dialogModel && dialog.shown ? dialog.dialogModel.preview : null
            }

            Loader {
                objectName: "game-scene-card-preview-footer"
                width: column.width
                active: dialog.footer !== null && dialog.dialogModel !== null && dialog.dialogModel.hasFooter
                visible: active
                sourceComponent: dialog.footer
            }
        }
    }
}
