import QtQuick
import Orvanta

// The content carries ids for its siblings; building it at once is intended.
// qmllint disable deferred-property-id

// A quiet button with an icon and a caption on a light ground: a screen header's "Refresh",
// "Expand All", "Back".
ButtonBase {
    id: headerButton

    property string iconName

    implicitWidth: headerRow.implicitWidth + 24
    implicitHeight: 38

    background: Rectangle {
        radius: 6
        color: headerButton.lit ? AppTheme.surface : AppTheme.hover
        opacity: headerButton.enabled ? 1 : 0.5
        border.width: 1
        border.color: AppTheme.border
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    contentItem: Item {
        Row {
            id: headerRow

            anchors.centerIn: parent
            spacing: 6

            Spinner {
                anchors.verticalCenter: parent.verticalCenter
                visible: headerButton.busy
                size: 16
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: headerButton.iconName.length > 0 && !headerButton.busy
                name: headerButton.iconName
                size: 18
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTheme.label
                text: headerButton.caption
            }
        }
    }
}
