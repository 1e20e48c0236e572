import QtQuick
import QtQuick.Controls
import ZelkOnline

// The match screen's menu, sliding in from the right edge: the rows come from the
// presenter, which reads the session, the controller and the client at every build.
Rectangle {
    id: root

    required property SceneSideMenuModel menu
    readonly property string icons: "qrc:/ZelkOnline/resources/assets/ui/scene/"

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "game-scene-side-menu"
    color: ZelkTheme.surface

    Flickable {
        anchors.fill: parent
        anchors.margins: 16
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: parent.width

            Repeater {
                model: root.menu.entries

                Loader {
                    required property var modelData
                    width: column.width
                    sourceComponent: modelData.kind === "gap" ? gap
                                     : modelData.kind === "requestText" ? requestText
                                     : modelData.kind === "requestAnswers" ? requestAnswers
                                     : modelData.buttonKind === "danger" ? danger : menuButton
                    property var entry: modelData
                }
            }
        }
    }

    Component {
        id: gap
        Item { height: 8 }
    }

    Component {
        id: menuButton

        ZelkButton {
            readonly property var entry: parent ? parent.entry : ({})
            objectName: entry.key || ""
            kind: entry.buttonKind === "filled" ? ZelkButton.Kind.Filled : ZelkButton.Kind.Outlined
            text: root.tr(entry.text || "")
            iconSource: entry.icon ? root.icons + entry.icon + ".svg" : ""
            pressedAction: entry.enabled ? function() { root.menu.press(entry.key) } : null
        }
    }

    Component {
        id: danger

        SceneSideMenuDangerButton {
            readonly property var entry: parent ? parent.entry : ({})
            objectName: entry.key || ""
            text: root.tr(entry.text || "")
            iconSource: entry.icon ? root.icons + entry.icon + ".svg" : ""
            textSize: root.menu.actionTextSize
            textWeight: root.menu.actionTextWeight
            pressedAction: entry.enabled ? function() { root.menu.press(entry.key) } : null
        }
    }

    // The sentence is already whole: a name stays plain text, only the fixed part was looked up.
    Component {
        id: requestText

        Label {
            readonly property var entry: parent ? parent.entry : ({})
            objectName: entry.key || ""
            text: entry.text || ""
            textFormat: Text.PlainText
            // A long name wraps anywhere, so the whole sentence always shows.
            wrapMode: Text.WrapAnywhere
            color: ZelkTheme.onSurface
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Medium
        }
    }

    Component {
        id: requestAnswers

        Row {
            readonly property var entry: parent ? parent.entry : ({})
            objectName: entry.key || ""
            spacing: 8

            ZelkButton {
                objectName: entry.declineKey || ""
                width: (parent.width - 8) / 2
                kind: ZelkButton.Kind.Outlined
                text: root.tr("Decline")
                pressedAction: function() { root.menu.press(entry.declineKey) }
            }
            ZelkButton {
                objectName: entry.allowKey || ""
                width: (parent.width - 8) / 2
                kind: ZelkButton.Kind.Filled
                text: root.tr("Allow")
                pressedAction: function() { root.menu.press(entry.allowKey) }
            }
        }
    }
}
