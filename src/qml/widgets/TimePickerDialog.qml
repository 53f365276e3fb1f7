pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// Hours and minutes on two wheels. Up/Down turn the wheel that has focus, Enter picks.
Dialog {
    id: dialog

    readonly property int hour: hours.currentIndex
    readonly property int minute: minutes.currentIndex

    signal timePicked(int hour, int minute)

    objectName: "timePickerDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    padding: 16
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // A wheel set while hidden keeps its index but draws row 0 once it is laid out, so the
    // wheels are turned again when they have their size.
    property int openingHour
    property int openingMinute

    function openAt(hour, minute) {
        openingHour = hour
        openingMinute = minute
        hours.currentIndex = hour
        minutes.currentIndex = minute
        open()
        hours.forceActiveFocus()
    }
    onOpened: {
        hours.positionViewAtIndex(openingHour, Tumbler.Center)
        minutes.positionViewAtIndex(openingMinute, Tumbler.Center)
    }
    function pick() {
        close()
        timePicked(hours.currentIndex, minutes.currentIndex)
    }

    background: Rectangle {
        radius: 5
        color: AppTheme.surface
        border.color: AppTheme.border
    }

    contentItem: ColumnLayout {
        spacing: 12

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8

            Wheel {
                id: hours
                objectName: "hourTumbler"
                model: 24
                Accessible.name: "Hour"
                onPicked: dialog.pick()
            }
            StyledText {
                textStyle: AppTheme.heading3
                text: ":"
            }
            Wheel {
                id: minutes
                objectName: "minuteTumbler"
                model: 60
                Accessible.name: "Minute"
                onPicked: dialog.pick()
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            DialogButton {
                objectName: "timeCancel"
                caption: "Cancel"
                onActivated: dialog.close()
            }
            DialogButton {
                objectName: "timeOk"
                caption: "OK"
                primary: true
                onActivated: dialog.pick()
            }
        }
    }

    component Wheel: Tumbler {
        id: wheel

        signal picked()

        implicitWidth: 64
        implicitHeight: 180
        visibleItemCount: 5
        wrap: true
        Accessible.role: Accessible.SpinBox
        Keys.onUpPressed: currentIndex = (currentIndex + count - 1) % count
        Keys.onDownPressed: currentIndex = (currentIndex + 1) % count
        Keys.onReturnPressed: picked()
        Keys.onEnterPressed: picked()
        Keys.onTabPressed: nextItemInFocusChain().forceActiveFocus()

        delegate: Component {
            StyledText {
                id: label

                required property int index
                readonly property real displacement: label.Tumbler.displacement

                horizontalAlignment: Text.AlignHCenter
                textStyle: AppTheme.heading3
                fixedWeight: Math.abs(displacement) < 0.5 ? 700 : 400
                color: Math.abs(displacement) < 0.5 ? AppTheme.brand : AppTheme.textSecondary
                opacity: 1.0 - Math.abs(displacement) / (wheel.visibleItemCount / 2)
                text: index < 10 ? "0" + index : String(index)
            }
        }
        background: Rectangle {
            anchors.centerIn: parent
            width: parent.width
            height: wheel.height / wheel.visibleItemCount
            radius: 5
            color: AppTheme.brandTint10
            border.width: wheel.activeFocus ? 2 : 0
            border.color: AppTheme.brand
        }
    }
}
