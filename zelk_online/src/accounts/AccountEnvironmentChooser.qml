import QtQuick
import QtQuick.Layouts
import ZelkOnline

// Testers and administrators pick one of the two separate server environments.
Flickable {
    id: chooser

    property QtObject controller: null
    readonly property bool sideBySide: width <= 0 || width >= 620

    objectName: "account-environment-chooser"
    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 48)
    clip: true

    component EnvironmentCard: ReleaseActionInkWell {
        id: card
        property string environment
        property string title
        property string description
        property string glyph
        property color accent
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: cardColumn.implicitHeight + 32
        objectName: "account-environment-" + environment
        tapAction: function() { chooser.controller.chooseEnvironment(card.environment) }

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: ZelkTheme.surfaceContainerHigh
            border.color: ZelkTheme.outline
        }
        ColumnLayout {
            id: cardColumn
            anchors.fill: parent
            anchors.margins: 16
            spacing: 8
            Text {
                textFormat: Text.PlainText
                font.pixelSize: 30
                color: card.accent
                text: card.glyph
            }
            AppText {
                label: card.title
                font.pixelSize: 20
                font.bold: true
                color: ZelkTheme.onSurface
            }
            AppText {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                label: card.description
                color: ZelkTheme.onSurfaceVariant
            }
            RowLayout {
                AppText {
                    label: "Continue"
                    color: card.accent
                    font.bold: true
                }
                Text {
                    textFormat: Text.PlainText
                    color: card.accent
                    text: "\u2192"
                }
            }
        }
    }

    ColumnLayout {
        id: column
        width: Math.min(720, chooser.width - 32)
        x: (chooser.width - width) / 2
        y: Math.max(24, (chooser.height - implicitHeight) / 2)
        spacing: 14

        Text {
            Layout.alignment: Qt.AlignHCenter
            textFormat: Text.PlainText
            font.pixelSize: 44
            color: ZelkTheme.primary
            text: "\u2b21"
        }
        AppText {
            Layout.alignment: Qt.AlignHCenter
            label: "Choose an environment"
            font.pixelSize: 22
            font.bold: true
            color: ZelkTheme.onSurface
        }
        Text {
            objectName: "account-environment-email"
            Layout.alignment: Qt.AlignHCenter
            textFormat: Text.PlainText
            color: ZelkTheme.onSurfaceVariant
            text: chooser.controller.chooserEmail
        }
        AppText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            label: "DEV and PROD use fully separated servers, databases, sessions, and versions."
            color: ZelkTheme.onSurfaceVariant
        }
        GridLayout {
            Layout.fillWidth: true
            columns: chooser.sideBySide ? 2 : 1
            columnSpacing: 16
            rowSpacing: 16
            EnvironmentCard {
                environment: "development"
                title: "DEV"
                glyph: "\u2697"
                accent: ZelkTheme.tertiary
                description: "Test upcoming versions without affecting players or production data."
            }
            EnvironmentCard {
                environment: "production"
                title: "PROD"
                glyph: "\u25ce"
                accent: ZelkTheme.primary
                description: "Access the official version and live data."
            }
        }
    }
}
