import QtQuick
import ZelkOnline

// The flag of a country code, fitted uncropped and centred in its box, with
// the code in upper case as its accessible name.
Item {
    id: flag

    property string countryCode
    readonly property string flagCode: CountryFlags.flagCode(countryCode)
    readonly property string label: flagCode.toUpperCase()

    implicitWidth: 38
    implicitHeight: 28
    Accessible.role: Accessible.Graphic
    Accessible.name: label

    Image {
        objectName: "zelk-country-flag-image"
        anchors.fill: parent
        source: CountryFlags.imageFor(flag.countryCode)
        sourceSize: Qt.size(Math.ceil(flag.width * 2), Math.ceil(flag.height * 2))
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
        smooth: true
    }
}
