pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem and background carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// Another window edits the teacher's questions: said above the screen, which stays read-only until
// "Check again" finds the questions free.
Rectangle {
    id: note

    property string text
    signal checkAgainRequested()

    // The keyboard lands on the one thing to do here.
    function focusCheckAgain(reason: int) {
        checkAgain.forceActiveFocus(reason)
    }

    implicitHeight: noteRow.implicitHeight + 24
    radius: 5
    color: AppTheme.tint(AppTheme.warning, 0.1)
    border.color: AppTheme.tint(AppTheme.warning, 0.4)

    RowLayout {
        id: noteRow

        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        Icon { name: "lock_outline"; color: AppTheme.warning }
        // An alert, so that a screen reader says it when it appears.
        StyledText {
            objectName: "draftHeldElsewhereText"
            Layout.fillWidth: true
            textStyle: AppTheme.body
            color: AppTheme.textPrimary
            text: note.text
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
        }
        OutlineButton {
            id: checkAgain

            objectName: "checkAgainButton"
            caption: "Check again"
            iconName: "refresh"
            onActivated: note.checkAgainRequested()
        }
    }
}
