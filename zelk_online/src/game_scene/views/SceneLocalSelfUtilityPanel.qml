import QtQuick
import QtQuick.Controls
import ZelkOnline

// The local utility panel of solo play and training solo: the training tools toggle, the
// opponent-hand switch and the undo and redo steps.
Flickable {
    id: root

    required property SceneLocalSelfUtilityPanelModel panel
    readonly property string prefix: panel.keyPrefix
    readonly property string icons: "qrc:/ZelkOnline/resources/assets/ui/scene/"
    readonly property color foreground: SceneViewStyle.revision >= 0 ? SceneViewStyle.panelForeground() : ZelkTheme.onSurface

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    // Inline components see nothing of this file's scope: everything comes in by property.
    component HistoryButton: ZelkButton {
        property string iconName: ""
        property bool stepEnabled: false
        property var step: null
        width: (parent.width - 18) / 4
        kind: ZelkButton.Kind.Icon
        iconSource: iconName !== "" ? "qrc:/ZelkOnline/resources/assets/ui/scene/" + iconName + ".svg" : ""
        pressedAction: stepEnabled ? step : null
    }

    objectName: prefix + "-utility-panel"
    contentHeight: column.implicitHeight + 20
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        x: 10
        y: 10
        width: root.width - 20
        spacing: 8

        ZelkButton {
            objectName: "game-scene-training-tools-toggle"
            visible: root.panel.training
            width: parent.width
            kind: ZelkButton.Kind.Filled
            text: root.tr(root.panel.trainingToolsText)
            iconSource: root.icons + (root.panel.trainingToolsActive ? "close.svg" : "construction.svg")
            pressedAction: function() { root.panel.toggleTrainingTools() }
        }

        Switch {
            id: hideHand
            objectName: root.prefix + "-hide-opponent-hand"
            width: parent.width
            leftPadding: 0
            rightPadding: 0
            enabled: root.panel.hasSession
            checked: root.panel.opponentHandHidden
            onToggled: root.panel.setOpponentHandHidden(checked)

            // A titled switch: the title on the left, the switch at the right end.
            indicator: Rectangle {
                objectName: root.prefix + "-hide-opponent-hand-track"
                x: hideHand.width - width
                y: (hideHand.height - height) / 2
                implicitWidth: 40
                implicitHeight: 22
                radius: 11
                opacity: hideHand.enabled ? 1 : 0.5
                color: hideHand.checked ? ZelkTheme.primary : ZelkTheme.surfaceContainerHighest
                border.width: hideHand.checked ? 0 : 1
                border.color: ZelkTheme.outline

                Rectangle {
                    x: hideHand.checked ? parent.width - width - 3 : 3
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    radius: 8
                    color: hideHand.checked ? ZelkTheme.onPrimary : ZelkTheme.outline
                }
            }
            contentItem: AppText {
                label: "Hide opponent hand"
                rightPadding: hideHand.indicator.width + 8
                verticalAlignment: Text.AlignVCenter
                color: root.foreground
                opacity: hideHand.enabled ? 1 : 0.5
                font.pixelSize: 14
            }

            Binding on checked { value: root.panel.opponentHandHidden }
        }

        Row {
            objectName: root.prefix + "-local-history-controls"
            width: parent.width
            spacing: 6

            HistoryButton {
                objectName: root.prefix + "-local-undo-turn"
                tooltip: root.tr("Previous turn")
                color: root.foreground
                iconName: "chevron-double-left"
                stepEnabled: root.panel.undoTurnEnabled
                step: function() { root.panel.undoTurn() }
            }
            HistoryButton {
                objectName: root.prefix + "-local-undo-action"
                tooltip: root.tr("Previous action")
                color: root.foreground
                iconName: "undo"
                stepEnabled: root.panel.undoActionEnabled
                step: function() { root.panel.undoAction() }
            }
            HistoryButton {
                objectName: root.prefix + "-local-redo-action"
                tooltip: root.tr("Next action")
                color: root.foreground
                iconName: "redo"
                stepEnabled: root.panel.redoActionEnabled
                step: function() { root.panel.redoAction() }
            }
            HistoryButton {
                objectName: root.prefix + "-local-redo-turn"
                tooltip: root.tr("Next turn")
                color: root.foreground
                iconName: "chevron-double-right"
                stepEnabled: root.panel.redoTurnEnabled
                step: function() { root.panel.redoTurn() }
            }
        }
    }
}
