import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import ZelkOnline

// The leader search of the "By leader" scope: the options the text matches
// among the format's eligible leaders; Enter or a click chooses one.
Item {
    id: selector

    required property RankScreenController screen
    // Where a tap may move the focus and still leave it in the field; a dialog opened over
    // the screen keeps the focus it takes.
    property Item focusArea: selector
    readonly property var options: selector.screen.format.length >= 0 ? selector.screen.leaderOptions(field.text) : []
    property int highlighted: 0

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }
    function requestFocus() { field.forceActiveFocus() }
    function choose(index) {
        if (index < 0 || index >= options.length) return
        const id = options[index].cardId
        field.text = ""
        selector.highlighted = 0
        selector.screen.selectLeader(id)
    }

    objectName: "rank-leader-search"
    height: 44

    TextField {
        id: field
        objectName: "rank-leader-selector"
        anchors.fill: parent
        // The search starts empty after each choice; until the player types, the field names
        // the leader whose board is shown.
        placeholderText: selector.screen.selectedLeaderLabel.length > 0 ? selector.screen.selectedLeaderLabel
                                                                          : selector.tr("Search leader...")
        placeholderTextColor: selector.screen.selectedLeaderLabel.length > 0 ? ZelkTheme.onSurface
                                                                               : ZelkTheme.onSurfaceVariant
        font.family: ZelkTheme.fontFamily
        color: ZelkTheme.onSurface
        // Room at the start for the search icon.
        leftPadding: 44
        Component.onCompleted: forceActiveFocus()
        onTextChanged: selector.highlighted = 0
        Keys.onReturnPressed: selector.choose(selector.highlighted)
        Keys.onEnterPressed: selector.choose(selector.highlighted)
        Keys.onDownPressed: selector.highlighted = Math.min(selector.highlighted + 1, selector.options.length - 1)
        Keys.onUpPressed: selector.highlighted = Math.max(selector.highlighted - 1, 0)

        IconImage {
            objectName: "rank-leader-search-icon"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            sourceSize: Qt.size(24, 24)
            source: "qrc:/ZelkOnline/resources/assets/ui/social/search.svg"
            color: ZelkTheme.onSurfaceVariant
        }
    }

    RankLeaderFieldFocus {
        field: field
        within: selector.focusArea
        onTappedOutside: {
            field.deselect()
            field.cursorPosition = field.length
        }
    }

    FontMetrics {
        id: optionMetrics
        font.family: ZelkTheme.fontFamily
        font.pixelSize: 14
        font.weight: 700
    }

    Item {
        objectName: "rank-leader-options"
        // The widest label, its margins, the gap and the picture: no narrower than 360
        // and no wider than 430.
        readonly property real naturalWidth: selector.options.reduce(
            (widest, option) => Math.max(widest, Math.ceil(optionMetrics.advanceWidth(option.label))), 0) + 12 + 12 + 12 + 32
        visible: selector.options.length > 0
        y: field.height
        z: 10
        width: Math.max(360, Math.min(430, naturalWidth))
        height: Math.min(320, list.contentHeight)

        ZelkSurfaceShadow {
            id: optionsShadow
            anchors.fill: parent
            anchors.margins: -optionsShadow.reach
            elevation: 8
            radius: 8
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: ZelkTheme.surfaceContainerHigh
        }

        ZelkRoundedClip {
            anchors.fill: parent
            radius: 8

            ListView {
                id: list
                anchors.fill: parent
                model: selector.options
                boundsBehavior: Flickable.StopAtBounds
                delegate: ReleaseActionInkWell {
                    id: option
                    required property var modelData
                    required property int index
                    objectName: "rank-leader-option-" + modelData.cardId
                    releaseActionId: objectName
                    width: list.width
                    height: 56
                    borderRadius: 0
                    tapAction: function() { selector.choose(option.index) }

                    Row {
                        anchors.fill: parent
                        anchors.leftMargin: 12
                        anchors.rightMargin: 12
                        spacing: 12
                        Text {
                            width: parent.width - 12 - 32
                            anchors.verticalCenter: parent.verticalCenter
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: option.modelData.label
                            color: ZelkTheme.onSurface
                            font.family: ZelkTheme.fontFamily
                            font.pixelSize: 14
                            font.weight: 700
                        }
                        CardVisualImage {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 32
                            height: 44.8
                            cardId: option.modelData.cardId
                            cardSet: option.modelData.cardSet
                            cardName: option.modelData.cardName
                            fillMode: Image.PreserveAspectFit
                            radius: SceneViewStyle.imageRadius(width, height)
                        }
                    }
                }
            }
        }
    }
}
