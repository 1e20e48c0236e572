import QtQuick
import QtQuick.Controls
import ZelkOnline

// One half of the vote bar: its icon and, when given, its count.
ReleaseActionInkWell {
    id: segment

    property var action: null
    property bool active: false
    property string icon: "thumb-up"
    property string count: ""
    readonly property color tint: active ? ZelkTheme.primary : ZelkTheme.onSurfaceVariant

    releaseActionId: objectName
    tapAction: action
    width: content.implicitWidth + 28
    height: 42

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 7
        NewsIcon { name: segment.icon; size: 20; color: segment.tint; anchors.verticalCenter: parent.verticalCenter }
        Label {
            objectName: segment.objectName + "-count"
            visible: segment.count.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: segment.count
            color: segment.tint
            font.family: ZelkTheme.fontFamily
            font.pixelSize: 15
        }
    }
}
