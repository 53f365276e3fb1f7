pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// Hours and minutes on two wheels, under the dialog's title. Each wheel is a spin button to a screen
// reader, with its value and range. Up/Down and the mouse wheel turn the wheel that has focus one
// step, digits type its value, a click on a number picks it, Enter picks the time.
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
        hours.forceActiveFocus(Qt.TabFocusReason)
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
    header: null

    // The dialog is named by its title.
    contentItem: ColumnLayout {
        spacing: 12

        StyledText {
            objectName: "timeTitle"
            Layout.fillWidth: true
            textStyle: AppTheme.heading3
            text: dialog.title
            wrapMode: Text.Wrap
        }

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

        // Its value and range, under the names Qt Quick 6.4 reads them by.
        readonly property int value: currentIndex
        readonly property int minimumValue: 0
        readonly property int maximumValue: count - 1
        readonly property int stepSize: 1
        // Digits typed in a row make one number; a pause starts the next.
        property string typed

        signal picked()

        function step(delta) {
            currentIndex = (currentIndex + count + delta) % count
        }
        // "1" then "5" is 15; a digit that would pass the last value starts a new number.
        function type(digit) {
            let text = typed + digit
            if (Number(text) >= count)
                text = digit
            typed = text
            if (Number(text) < count)
                currentIndex = Number(text)
            typingPause.restart()
        }

        implicitWidth: 64
        implicitHeight: 180
        visibleItemCount: 5
        wrap: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.SpinBox
        // Qt Quick Controls 6.4 set a control's role again when assistive technology starts.
        Accessible.onRoleChanged: if (Accessible.role !== Accessible.SpinBox) Accessible.role = Accessible.SpinBox
        Keys.onUpPressed: step(-1)
        Keys.onDownPressed: step(1)
        Keys.onReturnPressed: picked()
        Keys.onEnterPressed: picked()
        Keys.onTabPressed: nextItemInFocusChain().forceActiveFocus(Qt.TabFocusReason)
        Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
        Keys.onPressed: (event) => {
            if (event.text.length === 1 && event.text >= "0" && event.text <= "9") {
                type(event.text)
                event.accepted = true
            }
        }

        Timer {
            id: typingPause

            interval: 1000
            onTriggered: wheel.typed = ""
        }

        // One notch, one step, the way the Up key turns (a touchpad's small deltas add up to a
        // notch); the wheel's own flick would turn several. Above the numbers, so it has the wheel
        // first; clicks go through to them.
        Item {
            anchors.fill: parent
            z: 1

            WheelHandler {
                property real pending: 0

                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                onWheel: (event) => {
                    pending += event.angleDelta.y
                    while (Math.abs(pending) >= 120) {
                        wheel.step(pending > 0 ? -1 : 1)
                        pending -= pending > 0 ? 120 : -120
                    }
                    event.accepted = true
                }
            }
        }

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

                // A click on a number shown picks it.
                TapHandler {
                    onTapped: {
                        wheel.currentIndex = label.index
                        wheel.forceActiveFocus(Qt.MouseFocusReason)
                    }
                }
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
