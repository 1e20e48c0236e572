import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import ZelkOnline

// The page on which the player picks the colour theme and the playmat. Every
// size and text follows the page height; a choice takes effect at once.
PageHeightScaledText {
    id: page

    property QtObject preferences: null
    readonly property SettingsScreenModel model: settings
    readonly property real textScale: PageHeightScale.of(page).textScale

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    objectName: "settings-screen"
    multiplier: 1.0

    SettingsScreenModel {
        id: settings
        preferences: page.preferences
        scale: PageHeightScale.of(page).factor
    }

    Flickable {
        objectName: "settings-list"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.height + 2 * settings.inset
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: body
            x: settings.inset
            y: settings.inset
            width: parent.width - 2 * settings.inset
            spacing: 16 * settings.scale

            Text {
                objectName: "settings-refusal"
                visible: settings.refusal.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: page.tr(settings.refusal)
                color: ZelkTheme.error
                font.family: ZelkTheme.fontFamily
                font.pixelSize: Math.round(16 * page.textScale)
                font.weight: 700
            }

            Text {
                objectName: "settings-color-theme-heading"
                textFormat: Text.PlainText
                text: page.tr("Color theme")
                color: settings.textColor
                font.family: ZelkTheme.fontFamily
                font.pixelSize: Math.round(22 * page.textScale)
                font.weight: 800
            }

            Flow {
                width: parent.width
                spacing: 12 * settings.scale

                Repeater {
                    model: settings.colorThemes

                    SettingsSwatch {
                        id: themeSwatch
                        required property var modelData
                        margin: settings.swatchMargin
                        gap: settings.previewNameGap
                        textColor: settings.textColor
                        textScale: page.textScale
                        objectName: "settings-color-theme-swatch-" + modelData.id
                        releaseActionId: objectName
                        width: settings.themeSwatchWidth
                        name: page.tr(modelData.name)
                        selected: settings.selectedColorThemeId === modelData.id
                        previewHeight: settings.themePreviewHeight
                        tapAction: function() { settings.chooseColorTheme(themeSwatch.modelData.id) }
                        preview: Rectangle {
                            radius: 6
                            color: themeSwatch.modelData.background
                            clip: true

                            Rectangle {
                                x: 6
                                y: 6
                                width: 28
                                height: 28
                                radius: 14
                                color: themeSwatch.modelData.seed
                                border.width: 2
                                border.color: Qt.rgba(themeSwatch.modelData.previewText.r,
                                                      themeSwatch.modelData.previewText.g,
                                                      themeSwatch.modelData.previewText.b, 0.35)
                            }

                            Rectangle {
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                                anchors.margins: 6
                                width: parent.width * 0.55
                                height: 8
                                radius: 4
                                color: Qt.rgba(themeSwatch.modelData.seed.r, themeSwatch.modelData.seed.g,
                                               themeSwatch.modelData.seed.b, 0.42)
                            }

                            IconImage {
                                objectName: "settings-color-theme-check-" + themeSwatch.modelData.id
                                visible: themeSwatch.selected
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.margins: 4
                                width: 18
                                height: 18
                                sourceSize: Qt.size(18, 18)
                                source: "qrc:/ZelkOnline/resources/assets/ui/check.svg"
                                color: themeSwatch.modelData.previewText
                            }
                        }
                    }
                }
            }

            Text {
                objectName: "settings-playmat-heading"
                textFormat: Text.PlainText
                text: page.tr("Playmat")
                color: settings.textColor
                font.family: ZelkTheme.fontFamily
                font.pixelSize: Math.round(22 * page.textScale)
                font.weight: 800
            }

            Flow {
                width: parent.width
                spacing: 12 * settings.scale

                Repeater {
                    model: settings.playmats

                    SettingsSwatch {
                        id: playmatSwatch
                        required property var modelData
                        margin: settings.swatchMargin
                        gap: settings.previewNameGap
                        textColor: settings.textColor
                        textScale: page.textScale
                        objectName: "settings-playmat-swatch-" + modelData.id
                        releaseActionId: objectName
                        width: settings.playmatSwatchWidth
                        name: page.tr(modelData.name)
                        selected: settings.selectedPlaymatId === modelData.id
                        previewHeight: (width - 2 * settings.swatchMargin) / settings.playmatAspectRatio
                        tapAction: function() { settings.choosePlaymat(playmatSwatch.modelData.id) }
                        preview: Item {
                            PlaymatVisual {
                                anchors.fill: parent
                                playmatId: playmatSwatch.modelData.id
                            }

                            Rectangle {
                                objectName: "settings-playmat-check-" + playmatSwatch.modelData.id
                                visible: playmatSwatch.selected
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.margins: 4
                                width: 24
                                height: 24
                                radius: 12
                                color: ZelkTheme.primary

                                IconImage {
                                    anchors.centerIn: parent
                                    width: 18
                                    height: 18
                                    sourceSize: Qt.size(18, 18)
                                    source: "qrc:/ZelkOnline/resources/assets/ui/check.svg"
                                    color: ZelkTheme.onPrimary
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
