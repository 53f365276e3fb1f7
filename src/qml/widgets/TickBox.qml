import QtQuick
import Orvanta

// The content carries ids for its siblings; building it at once is intended.
// qmllint disable deferred-property-id

// A check box with an optional label beside it: one node to a screen reader, named by its caption
// (which says what the label shows) and reported checked, unchecked or partly checked. The owner
// decides: act on activated() and pass the state back in through `ticked`.
ButtonBase {
    id: box

    property bool ticked: false
    // Some of what it stands for is ticked, not all (a "select all" box).
    property bool partly: false
    property string label

    implicitWidth: boxRow.implicitWidth + 8
    implicitHeight: Math.max(32, boxRow.implicitHeight + 8)
    focusRadius: 4
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: ticked
    Accessible.checkStateMixed: partly && !ticked

    background: Item {}
    contentItem: Item {
        Row {
            id: boxRow

            anchors.verticalCenter: parent.verticalCenter
            x: 4
            spacing: 8

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                radius: 3
                color: box.ticked || box.partly ? AppTheme.brand : AppTheme.surface
                border.width: 2
                border.color: box.ticked || box.partly ? AppTheme.brand
                            : box.lit ? AppTheme.textSecondary : AppTheme.border
                Behavior on color { ColorAnimation { duration: 150 } }
                Icon {
                    anchors.centerIn: parent
                    visible: box.ticked || box.partly
                    name: box.ticked ? "check" : "remove"
                    size: 16
                    color: "white"
                }
            }
            StyledText {
                anchors.verticalCenter: parent.verticalCenter
                visible: text.length > 0
                textStyle: AppTheme.body
                text: box.label
                Accessible.ignored: true
            }
        }
    }
}
