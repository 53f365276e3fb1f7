import QtQuick
import Orvanta

// "Sign in again", beside the words of an answer that said the session has ended: the teacher's
// way out of a screen whose every request would be refused now.
BrandButton {
    objectName: "signInAgainButton"
    caption: "Sign in again"
    iconName: "login"
}
