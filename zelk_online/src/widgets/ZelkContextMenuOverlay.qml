import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import ZelkOnline

// The floating context menu: a dark rounded panel of entries next to an
// anchor point, kept inside the window, closed by an outside click through
// `dismiss`. It fills the overlay layer it is put in. Choosing an entry runs
// only that entry's `onSelected`; the opener closes the menu itself.
Item {
    id: overlay

    // The anchor in the overlay's (the window's) coordinates.
    property point position
    // Each entry: {key, icon, label (English), onSelected, destructive}.
    property var actions: []
    property string menuKey: ""
    property real menuWidth: ContextMenuLayout.width

    signal dismiss()

    readonly property rect placement: ContextMenuLayout.place(
        position, Qt.size(width, height), Qt.size(menuWidth, entries.implicitHeight + 16))

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    DismissOnOutsideClickUp {
        id: menu
        objectName: "zelk-context-menu"
        x: overlay.placement.x
        y: overlay.placement.y
        width: overlay.placement.width
        height: overlay.placement.height
        onDismissed: overlay.dismiss()

        ZelkFloatingMenuEntrance {
            width: parent.width
            height: parent.height
            origin: Qt.AlignBottom | Qt.AlignLeft

            Item {
                width: menu.width
                height: menu.height

                // One soft shadow 12 below the panel, blurred over 24.
                ZelkSoftShadow {
                    anchors.fill: parent
                    anchors.margins: -reach
                    radius: 18
                    blur: 24
                    offsetY: 12
                    color: ContextMenuLayout.shadowColor
                }

                Rectangle {
                    objectName: overlay.menuKey
                    anchors.fill: parent
                    radius: 18
                    color: ContextMenuLayout.color
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.08)
                    clip: true

                    Column {
                        id: entries
                        x: 10
                        y: 8
                        width: parent.width - 20

                        Repeater {
                            model: overlay.actions

                            ReleaseActionInkWell {
                                id: entry
                                required property var modelData
                                readonly property color tone: modelData.destructive
                                                              ? ContextMenuLayout.destructiveColor : "white"
                                objectName: modelData.key
                                releaseActionId: modelData.key
                                width: entries.width
                                height: row.implicitHeight + 20
                                borderRadius: 10
                                activeHitTarget: true
                                showFeedback: true
                                tapAction: modelData.onSelected

                                Row {
                                    id: row
                                    x: 8
                                    y: 10
                                    spacing: 12

                                    IconImage {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 18
                                        height: 18
                                        sourceSize: Qt.size(18, 18)
                                        source: entry.modelData.icon || ""
                                        color: Qt.rgba(entry.tone.r, entry.tone.g, entry.tone.b, 0.92)
                                    }

                                    Label {
                                        objectName: entry.modelData.key + "-label"
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: entries.width - 16 - 18 - 12
                                        elide: Text.ElideRight
                                        textFormat: Text.PlainText
                                        text: overlay.tr(entry.modelData.label)
                                        font.family: ZelkTheme.fontFamily
                                        font.pixelSize: 14
                                        font.weight: 700
                                        color: Qt.rgba(entry.tone.r, entry.tone.g, entry.tone.b, 0.94)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
