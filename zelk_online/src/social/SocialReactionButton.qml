import QtQuick
import ZelkOnline

// One quick reaction of a message's menu: the emoji, or a flag picture, in a
// 34 by 34 box that acts on release.
ReleaseActionInkWell {
    id: button

    property string emoji: ""

    releaseActionId: objectName
    width: 34
    height: 34
    implicitWidth: 34
    implicitHeight: 34
    borderRadius: 10
    showFeedback: true

    SocialEmojiGlyph {
        anchors.centerIn: parent
        emoji: button.emoji
        size: 22
        textColor: "white"
    }
}
