import QtQuick
import Orvanta

// The content carries ids for its siblings; building it at once is intended.
// qmllint disable deferred-property-id

// A compact action in one tone: outlined on a wash of the tone, filled when hovered. Busy turns its
// icon into a spinner and fades it.
ButtonBase {
    id: action

    property string iconName
    property color tone: AppTheme.brand

    implicitWidth: actionRow.implicitWidth + 20
    implicitHeight: 34

    background: Rectangle {
        radius: 6
        opacity: action.busy || !action.enabled ? 0.5 : 1
        color: action.lit ? action.tone : AppTheme.tint(action.tone, 0.1)
        border.width: 1
        border.color: action.tone
        Behavior on color { ColorAnimation { duration: 150 } }
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
    contentItem: Item {
        opacity: action.enabled ? 1 : 0.5

        Row {
            id: actionRow

            anchors.centerIn: parent
            spacing: 6

            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                visible: action.iconName.length > 0 || action.busy

                Icon {
                    anchors.centerIn: parent
                    visible: !action.busy
                    name: action.iconName
                    size: 16
                    color: action.lit ? "white" : action.tone
                    Behavior on color { ColorAnimation { duration: 150 } }
                }
                Spinner {
                    objectName: "busySpinner"
                    anchors.centerIn: parent
                    visible: action.busy
                    size: 12
                    tone: action.tone
                }
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: AppTheme.caption
                fixedWeight: 600
                color: action.lit ? "white" : action.tone
                text: action.caption
                Behavior on color { ColorAnimation { duration: 150 } }
            }
        }
    }
}
