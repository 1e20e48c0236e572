import QtQuick
import ZelkOnline

// The footer of the card-actions dialog: the selected card's actions as
// full-width buttons, 8 px apart. A selection action closes the dialog first.
Column {
    id: footer

    property SceneActionDockModel dockModel: null
    property SceneSelectedCardActions cardActions: null
    readonly property var rows: cardActions && dockModel && cardActions.actions.length >= 0
        ? dockModel.cardActionRows() : []

    spacing: 8

    Repeater {
        model: footer.rows
        SceneActionDockButton {
            required property var modelData
            objectName: modelData.controlKey
            width: footer.width
            height: 84.32
            label: modelData.label
            icon: modelData.icon
            buttonStyle: modelData.buttonStyle
            pressedAction: () => footer.dockModel.pressCardAction(modelData.key)
        }
    }
}
