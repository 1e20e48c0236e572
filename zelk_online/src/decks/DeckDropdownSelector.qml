import QtQuick
import QtQuick.Controls.impl
import ZelkOnline

// The card pool's compact drop-down: a pill button opening a menu of options
// under itself on the window's top layer. The button and the menu share a tap
// group, so a second click on the button closes the menu unchosen and a
// release anywhere else closes it too.
SameElementClickRegion {
    id: selector
    // The page's text scale (the page height's, times the factor of the scaled text above).
    readonly property real textScale: PageHeightScale.of(selector).textScale

    property string label: ""
    // Before scaling: 124 for the format, 142 for the sort order.
    property real baseWidth: 124
    // Each option: {value, label, key}.
    property var options: []
    property real pageScale: 1
    property bool hovered: false
    signal selected(var value)

    readonly property bool menuOpen: menuEntry !== null
    property Item menuEntry: null
    // One group per selector, made once.
    property string tapGroup: ""

    readonly property real c: pageScale * 0.95
    readonly property real mix: primaryPressed ? 0.18 : (hovered ? 0.10 : 0)

    width: baseWidth * c
    height: face.implicitHeight
    onTap: open()
    onVisibleChanged: if (!visible) close()
    Component.onCompleted: tapGroup = "deck-dropdown-" + Math.random().toString(36).slice(2)
    Component.onDestruction: close()

    function open() {
        if (selector.menuEntry !== null) {
            selector.close()
            return
        }
        const window = selector.Window.window
        if (!window) return
        const anchor = selector.mapToItem(window.contentItem, selector.width / 2, selector.height)
        selector.menuEntry = menuComponent.createObject(window.contentItem, {
            anchorX: anchor.x,
            anchorY: anchor.y + 6 * selector.c
        })
    }
    function close() {
        if (selector.menuEntry === null) return
        const entry = selector.menuEntry
        selector.menuEntry = null
        entry.destroy()
    }

    // Presses on the button are not outside clicks for its open menu.
    TapRegionGroupMember {
        anchors.fill: parent
        groupId: selector.tapGroup
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: selector.hovered = hovered
    }

    Rectangle {
        id: face
        anchors.fill: parent
        implicitHeight: faceLabel.implicitHeight + 16 * selector.c
        radius: height / 2
        border.width: 1
        border.color: Qt.rgba(ZelkTheme.primary.r, ZelkTheme.primary.g, ZelkTheme.primary.b, 0.38)
        color: Qt.tint(ZelkTheme.primaryContainer,
                       Qt.rgba(ZelkTheme.primary.r, ZelkTheme.primary.g, ZelkTheme.primary.b, selector.mix))
        Behavior on color { ColorAnimation { duration: DeckBuilderLayout.animationMs; easing.type: Easing.OutCubic } }

        AppText {
            id: faceLabel
            objectName: selector.objectName + "-label"
            anchors.left: parent.left
            anchors.leftMargin: 12 * selector.c
            anchors.right: arrow.left
            anchors.rightMargin: 4 * selector.c
            anchors.verticalCenter: parent.verticalCenter
            label: selector.label
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 14 * selector.textScale
            font.weight: 800
            color: ZelkTheme.onPrimaryContainer
        }
        IconImage {
            id: arrow
            anchors.right: parent.right
            anchors.rightMargin: 12 * selector.c
            anchors.verticalCenter: parent.verticalCenter
            width: 20 * selector.c
            height: width
            sourceSize: Qt.size(Math.ceil(width), Math.ceil(width))
            source: "qrc:/ZelkOnline/resources/assets/ui/decks/dropdown-arrow.svg"
            color: ZelkTheme.onPrimaryContainer
        }
    }

    Component {
        id: menuComponent
        Item {
            id: layer
            // The top centre of the menu in the layer's coordinates.
            property real anchorX: 0
            property real anchorY: 0
            anchors.fill: parent
            z: 1000000

            DismissOnOutsideClickUp {
                id: dismiss
                groupId: selector.tapGroup
                x: layer.anchorX - width / 2
                y: layer.anchorY
                width: selector.width
                height: rows.height
                onDismissed: selector.close()

                ZelkSurfaceShadow {
                    id: menuShadow
                    x: -reach
                    y: -reach
                    width: dismiss.width + 2 * reach
                    height: dismiss.height + 2 * reach
                    elevation: 12
                    radius: 10 * selector.c
                }

                // The menu surface; its changes of colour animate over 200 ms.
                Rectangle {
                    objectName: selector.objectName + "-menu"
                    width: dismiss.width
                    height: dismiss.height
                    radius: 10 * selector.c
                    color: ZelkTheme.surfaceContainer
                    antialiasing: true
                    clip: true
                    Behavior on color { ColorAnimation { duration: 200 } }

                    Column {
                        id: rows
                        width: dismiss.width
                        Repeater {
                            model: selector.options
                            delegate: ReleaseActionInkWell {
                                required property var modelData
                                objectName: modelData.key
                                width: rows.width
                                height: 44 * selector.c
                                tapAction: function() {
                                    const value = modelData.value
                                    selector.close()
                                    selector.selected(value)
                                }
                                AppText {
                                    anchors.fill: parent
                                    anchors.leftMargin: 12 * selector.c
                                    anchors.rightMargin: 12 * selector.c
                                    verticalAlignment: Text.AlignVCenter
                                    label: modelData.label
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font.pixelSize: 14 * selector.textScale
                                    font.weight: 700
                                    color: ZelkTheme.onSurface
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
