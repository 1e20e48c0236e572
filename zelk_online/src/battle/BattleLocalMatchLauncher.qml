import QtQuick
import ZelkOnline

// Hands a local match from the lobby to the match screen; the match ends when
// that screen closes.
Item {
    id: launcher

    property QtObject host: null
    property QtObject preferences: null

    objectName: "battle-local-match-page"

    onHostChanged: {
        if (launcher.host && !launcher.host.closed)
            launcher.host.openMatchScreen(launcher, launcher.preferences)
    }
}
