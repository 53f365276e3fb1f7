pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvanta

// The teacher's active strikes above the choices: how many, when each was given and expires, and
// the rule. Read out as it appears, lines and all: it comes with the choices, away from the focus.
PanelCard {
    id: strikes

    property string countText
    property var lines: []
    property string note

    objectName: "strikeCard"
    title: "Strike Information"
    iconName: "warning"
    titleColor: AppTheme.error
    border.color: AppTheme.tint(AppTheme.error, 0.3)
    Accessible.role: Accessible.AlertMessage

    StyledText {
        objectName: "strikeCount"
        Layout.fillWidth: true
        textStyle: AppTheme.body
        fixedWeight: 600
        text: strikes.countText
    }
    Repeater {
        model: strikes.lines.length
        RowLayout {
            id: strikeLine

            required property int index

            Layout.fillWidth: true
            spacing: 8
            Rectangle { implicitWidth: 6; implicitHeight: 6; radius: 3; color: AppTheme.error }
            StyledText {
                objectName: "strikeLine"
                Layout.fillWidth: true
                textStyle: AppTheme.body
                text: strikes.lines[strikeLine.index]
                wrapMode: Text.Wrap
            }
        }
    }
    SubmissionNote {
        iconName: "info_outline"
        tone: AppTheme.error
        text: strikes.note
    }
}
