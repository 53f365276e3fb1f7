import QtQuick
import Orvanta

// The content carries ids for its siblings; building it at once is intended.
// qmllint disable deferred-property-id

// The filled brand-coloured button of a screen's main action ("Retry", "Create Quiz", "Submit"),
// with an optional icon; busy shows a white spinner in place of the icon.
ButtonBase {
    id: button

    property string iconName

    implicitWidth: buttonRow.implicitWidth + 40
    implicitHeight: 44
    focusRadius: 5

    background: Rectangle {
        radius: 5
        color: button.lit ? AppTheme.brandHover : AppTheme.brand
        opacity: button.enabled && !button.busy ? 1 : 0.6
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    contentItem: Item {
        Row {
            id: buttonRow

            anchors.centerIn: parent
            spacing: 8

            Spinner {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.busy
                size: 18
                tone: "white"
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.iconName.length > 0 && !button.busy
                name: button.iconName
                color: "white"
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTheme.label
                fixedWeight: 600
                color: "white"
                text: button.caption
            }
        }
    }
}
