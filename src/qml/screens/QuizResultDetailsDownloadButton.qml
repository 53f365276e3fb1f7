import QtQuick
import Orvanta

// Its contentItem carries an id for its siblings; building it at once is intended.
// qmllint disable deferred-property-id

// "Download Excel", or a spinner and "Exporting..." on grey while the workbook is written.
ButtonBase {
    id: download

    caption: busy ? "Exporting..." : "Download Excel"
    implicitWidth: downloadRow.implicitWidth + 32
    implicitHeight: 44
    focusRadius: 8
    Accessible.description: busy ? "Busy" : ""

    background: Rectangle {
        radius: 8
        color: download.busy ? AppTheme.textSecondary : download.lit ? AppTheme.brandHover : AppTheme.brand
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    contentItem: Item {
        Row {
            id: downloadRow

            anchors.centerIn: parent
            spacing: 8

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: !download.busy
                name: "download"
                color: "white"
            }
            Spinner {
                anchors.verticalCenter: parent.verticalCenter
                visible: download.busy
                size: 16
                tone: "white"
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTheme.label
                fixedWeight: 600
                color: "white"
                text: download.caption
            }
        }
    }
}
