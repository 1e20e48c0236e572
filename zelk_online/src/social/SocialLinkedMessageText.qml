import QtQuick
import ZelkOnline

// A message's text: plain runs shown exactly as written (never looked up,
// never read as markup) and its web links, which ask to be opened; an edited
// message ends in " (edited)".
Flow {
    id: root

    property var segments: []
    property string messageId: ""
    property bool edited: false
    property color textColor: ZelkTheme.onSurface
    property real fontSize: 14

    signal linkClicked(string link)

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    spacing: 0

    Repeater {
        model: root.segments

        delegate: Text {
            id: segment
            required property var modelData
            readonly property bool isLink: modelData.link
            property bool hovered: false
            objectName: isLink ? "friends-message-link-" + modelData.text : ""
            width: Math.min(implicitWidth, root.width)
            wrapMode: isLink ? Text.WrapAnywhere : Text.Wrap
            textFormat: Text.PlainText
            text: modelData.text
            color: isLink ? ZelkTheme.primary : root.textColor
            font.family: ZelkTheme.fontFamily
            font.pixelSize: root.fontSize
            font.weight: isLink ? 700 : Font.Normal
            font.underline: isLink && (hovered || activeFocus)
            activeFocusOnTab: isLink

            MouseArea {
                enabled: segment.isLink
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: segment.isLink ? Qt.PointingHandCursor : Qt.ArrowCursor
                onEntered: segment.hovered = true
                onExited: segment.hovered = false
                onClicked: root.linkClicked(segment.modelData.text)
            }
            Keys.onReturnPressed: if (isLink) root.linkClicked(modelData.text)
        }
    }

    Text {
        objectName: "friends-message-edited-" + root.messageId
        visible: root.edited
        height: visible ? implicitHeight : 0
        textFormat: Text.PlainText
        text: root.tr(" (edited)")
        color: ZelkTheme.onSurfaceVariant
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 8
        font.italic: true
    }
}
