import QtQuick
import ZelkOnline

// The public profile of a reported player or reporter, as every screen that
// lists players opens it.
ProfilePublicDialog {
    objectName: "public-profile-" + accountId
}
