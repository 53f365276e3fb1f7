import QtQuick
import Orvanta

// The content carries ids for its siblings; building it at once is intended.
// qmllint disable deferred-property-id

// A button of the question entry form: a primary one filled with the brand colour, others outlined.
ButtonBase {
    id: action

    property string iconName
    property bool primary: false

    implicitHeight: 44
    implicitWidth: actionRow.implicitWidth + 32
    focusRadius: 5
    background: Rectangle {
        radius: 5
        color: action.primary ? (action.lit ? AppTheme.brandHover : AppTheme.brand)
                              : (action.lit ? AppTheme.hover : "transparent")
        border.width: action.primary ? 0 : 1
        border.color: AppTheme.border
        opacity: action.enabled ? 1 : 0.5
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    contentItem: Item {
        Row {
            id: actionRow

            anchors.centerIn: parent
            spacing: 6
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: action.iconName
                color: action.primary ? "white" : AppTheme.textPrimary
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTheme.label
                fixedWeight: 600
                color: action.primary ? "white" : AppTheme.textPrimary
                text: action.caption
            }
        }
    }
}
