import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

ApplicationWindow {
    id: window
    width: 1280
    height: 800
    visible: true
    title: "ZELK Online"
    Material.theme: Material.Dark

    Label {
        objectName: "versionLabel"
        anchors.centerIn: parent
        text: typeof appVersionLabel === "undefined" ? "" : appVersionLabel
        font.pixelSize: 24
    }
}
