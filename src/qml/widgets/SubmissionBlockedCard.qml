pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvanta

// Why a teacher with three or more active strikes may not submit, in place of the choices. Read out
// as it appears, and given the focus: there is nothing to press, and the keys scroll the column
// from here.
PanelCard {
    id: blocked

    // The focus came from the keyboard: the ring shows.
    property bool keyboardFocus: false
    // Restored questions kept for when the block ends; empty when there are none.
    property string note

    objectName: "blockedMessage"
    border.color: AppTheme.tint(AppTheme.error, 0.3)
    Accessible.role: Accessible.AlertMessage
    Accessible.name: blockedTitle.text
    Accessible.description: note.length > 0 ? blockedText.text + " " + note : blockedText.text

    Rectangle {
        parent: blocked
        anchors.fill: parent
        anchors.margins: -3
        radius: 10
        color: "transparent"
        border.width: 2
        border.color: AppTheme.focusRing
        visible: blocked.activeFocus && blocked.keyboardFocus
    }

    Icon {
        Layout.alignment: Qt.AlignHCenter
        name: "block"
        size: 48
        color: AppTheme.error
    }
    StyledText {
        id: blockedTitle

        Layout.alignment: Qt.AlignHCenter
        textStyle: AppTheme.heading3
        color: AppTheme.error
        text: "Submission Blocked"
    }
    StyledText {
        id: blockedText

        objectName: "blockedText"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        textStyle: AppTheme.body
        color: AppTheme.error
        wrapMode: Text.Wrap
        text: "You cannot submit new questions due to having 3 or more active strikes. Please wait for strikes to expire."
    }
    StyledText {
        objectName: "keptQuestionsNote"
        Layout.fillWidth: true
        visible: blocked.note.length > 0
        horizontalAlignment: Text.AlignHCenter
        textStyle: AppTheme.body
        wrapMode: Text.Wrap
        text: blocked.note
    }
}
