import QtQuick
import ZelkOnline

// The current opponent's public profile, as every screen that lists players
// opens it; the name and the country come from the server and stay plain text.
ProfilePublicDialog {
    objectName: "public-profile-" + accountId
}
