import QtQuick
import ZelkOnline

// The log lane of the table: the room chat while the host shows it, else the
// history, or only the opponent's reveals, under the running battle's step.
Item {
    id: root

    property SceneHistoryPanelModel panel: null
    readonly property color textColour: SceneViewStyle.revision >= 0 ? SceneViewStyle.panelForeground() : "white"

    objectName: "game-scene-combat-log"

    function tr(text) { return ApplicationLocalizationScope.revision >= 0 ? ApplicationLocalizationScope.tr(text) : text }

    Loader {
        anchors.fill: parent
        active: root.panel !== null && root.panel.showsChat
        sourceComponent: SceneRoomChatLane {
            chat: root.panel.chat
            textColour: root.textColour
        }
    }

    Loader {
        anchors.fill: parent
        active: root.panel !== null && !root.panel.showsChat
        sourceComponent: Item {
            SceneLogPill {
                id: combat
                objectName: "game-scene-combat-step"
                visible: root.panel.combatStep.length > 0
                text: root.tr("Combat: ") + root.panel.combatStep
            }

            Text {
                objectName: root.panel.revealOnly ? "game-scene-opponent-reveals-empty" : "game-scene-history-empty"
                visible: !root.panel.hasEntries
                y: combat.visible ? combat.height + 6 : 0
                textFormat: Text.PlainText
                text: root.tr(root.panel.revealOnly ? "No cards revealed" : "No events")
                font.family: ZelkTheme.fontFamily
                font.pixelSize: 12
                color: root.textColour
            }

            Loader {
                active: root.panel.hasEntries
                y: combat.visible ? combat.height + 6 : 0
                width: parent.width
                height: parent.height - y
                sourceComponent: SceneHistoryLane {
                    panel: root.panel
                    textColour: root.textColour
                }
            }
        }
    }
}
