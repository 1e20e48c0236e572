import QtQuick
import ZelkOnline

// A card picture with its number of copies in a circle over the top-right
// corner. The picture goes in as the default content and fills the box.
Item {
    id: root

    property int quantity: 0
    property string badgeKey: ""
    property bool showSingleBadge: false
    default property alias content: holder.data

    readonly property var geometry: DeckPictures.badge(width)

    Item {
        id: holder
        anchors.fill: parent
    }

    Item {
        visible: DeckPictures.showsBadge(root.quantity, root.showSingleBadge)
        z: 1
        width: root.geometry.diameter
        height: width
        x: root.width - root.geometry.inset - width
        y: root.geometry.inset

        ZelkSoftShadow {
            anchors.fill: parent
            anchors.margins: -reach
            radius: parent.width / 2
            blur: root.geometry.shadowBlur
            offsetY: root.geometry.shadowOffset
            color: Qt.rgba(0, 0, 0, 0.45)
        }

        // Painted as one circle: the software renderer's own round Rectangle shows notches
        // along so small a circle.
        ZelkRoundedBox {
            objectName: root.badgeKey
            anchors.fill: parent
            radius: width / 2
            color: ZelkTheme.primary
            borderWidth: root.geometry.border
            borderColor: ZelkTheme.onPrimary

            Text {
                anchors.fill: parent
                anchors.margins: root.geometry.textInset
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                fontSizeMode: Text.Fit
                minimumPixelSize: 1
                textFormat: Text.PlainText
                text: String(root.quantity)
                color: ZelkTheme.onPrimary
                lineHeight: 1.0
                font.family: ZelkTheme.fontFamily
                font.pixelSize: Math.max(1, root.geometry.fontSize)
                font.weight: 900
            }
        }
    }
}
