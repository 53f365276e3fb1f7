import QtQuick
import Orvanta

// A small label on a tinted ground: a size, a status, a language.
Rectangle {
    id: chip

    property alias text: chipText.text
    property color tone: AppTheme.textPrimary
    // Plain chips sit on the surface colour; tinted ones on a wash of their tone.
    property bool tinted: false
    property string iconName

    implicitWidth: chipRow.implicitWidth + 12
    implicitHeight: chipRow.implicitHeight + 4
    radius: 4
    color: tinted ? AppTheme.tint(tone, 0.1) : AppTheme.surface
    border.width: tinted ? 1 : 0
    border.color: AppTheme.tint(tone, 0.3)
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Row {
        id: chipRow

        anchors.centerIn: parent
        spacing: 4

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.iconName.length > 0
            name: chip.iconName
            size: 12
            color: chip.tone
        }
        StyledText {
            id: chipText

            anchors.verticalCenter: parent.verticalCenter
            textStyle: AppTheme.caption
            fixedWeight: 600
            color: chip.tone
        }
    }
}
