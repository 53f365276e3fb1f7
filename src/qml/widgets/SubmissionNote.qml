pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem and background carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// A note on a wash of its tone, with an icon: the guidelines' closing line, the strikes' rule.
Rectangle {
    id: note

    property string iconName
    property color tone
    property string text

    Layout.fillWidth: true
    implicitHeight: noteRow.implicitHeight + 24
    radius: 5
    color: AppTheme.tint(tone, 0.1)
    border.color: AppTheme.tint(tone, 0.3)

    RowLayout {
        id: noteRow

        anchors.fill: parent
        anchors.margins: 12
        spacing: 8
        Icon { Layout.alignment: Qt.AlignTop; name: note.iconName; color: note.tone }
        StyledText {
            Layout.fillWidth: true
            textStyle: AppTheme.caption
            color: AppTheme.textPrimary
            text: note.text
            wrapMode: Text.Wrap
        }
    }
}
