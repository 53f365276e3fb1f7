import QtQuick
import Orvanta

// A figure with its icon and caption on a wash of its tone: attempts, average, score.
Rectangle {
    id: badge

    property string iconName
    property color tone: AppTheme.brand
    property string value
    property string label

    implicitWidth: badgeContent.implicitWidth + 16
    implicitHeight: badgeContent.implicitHeight + 16
    radius: 8
    color: AppTheme.tint(tone, 0.08)
    border.width: 1
    border.color: AppTheme.tint(tone, 0.3)
    Accessible.role: Accessible.StaticText
    Accessible.name: label.length > 0 ? value + " " + label : value

    Row {
        id: badgeContent

        anchors.centerIn: parent
        spacing: 6

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: badge.iconName
            size: 16
            color: badge.tone
        }
        StyledText {
            objectName: "statValue"
            anchors.verticalCenter: parent.verticalCenter
            textStyle: AppTheme.caption
            fixedWeight: 600
            color: badge.tone
            text: badge.value
        }
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            visible: text.length > 0
            textStyle: AppTheme.caption
            fixedSize: 10
            color: badge.tone
            text: badge.label
        }
    }
}
