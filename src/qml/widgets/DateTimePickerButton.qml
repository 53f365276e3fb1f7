import QtQuick
import QtQuick.Layouts
import Orvanta

// The content carries ids for its siblings; building it at once is intended.
// qmllint disable deferred-property-id

// A date and time field of the quiz schedule: shows the value, opens the date picker and then the
// time picker, and clears with its small cross. The cross lies over the field's right end but is a
// control of its own beside the field, so a screen reader reaches it too. Once the pickers close,
// the focus is back on the field, with its ring when they were opened from the keyboard.
FocusScope {
    id: picker

    required property TeacherCreateQuizController controller
    property bool forEnd: false
    property string valueText
    property bool hasValue: false
    property int pickedYear
    property int pickedMonth
    property int pickedDay
    property int initialHour
    property int initialMinute
    property bool openedByKeyboard: false
    readonly property alias datePicker: datePicker
    readonly property alias timePicker: timePicker

    signal valueChosen(var value)

    // The closing dialog has handed the focus back already, for a reason that draws no ring: the
    // reason is set as well.
    function restoreFocus() {
        const reason = openedByKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason
        field.forceActiveFocus(reason)
        field.focusReason = reason
    }

    implicitWidth: field.implicitWidth
    implicitHeight: 48

    ButtonBase {
        id: field

        objectName: picker.objectName + "-field"
        anchors.fill: parent
        focus: true
        leftPadding: 12
        rightPadding: 8 + (clearButton.visible ? clearButton.width + 8 : 0)
        focusRadius: 5
        caption: (picker.forEnd ? "End Date & Time: " : "Start Date & Time: ") + picker.valueText

        onActivated: {
            picker.openedByKeyboard = visualFocus
            const setup = picker.controller.pickerSetup(picker.forEnd)
            picker.initialHour = setup.hour
            picker.initialMinute = setup.minute
            datePicker.openAt(setup.year, setup.month, setup.day, setup.firstDay, setup.lastDay)
        }

        contentItem: RowLayout {
            spacing: 8

            Icon {
                name: "calendar_today"
                color: AppTheme.textSecondary
            }
            StyledText {
                objectName: "dateTimeText"
                Layout.fillWidth: true
                textStyle: AppTheme.body
                text: picker.valueText
            }
        }
        background: Rectangle {
            radius: 5
            color: field.lit ? AppTheme.hover : AppTheme.surface
            border.color: AppTheme.border
            Behavior on color { ColorAnimation { duration: 150 } }
        }
    }

    ButtonBase {
        id: clearButton

        objectName: "clearDateTime"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: picker.hasValue
        implicitWidth: 32
        implicitHeight: 32
        caption: picker.forEnd ? "Clear end date" : "Clear start date"
        focusRadius: 5
        // The cross goes with the value: the focus stays on the field.
        onActivated: {
            const reason = visualFocus ? Qt.TabFocusReason : Qt.OtherFocusReason
            picker.valueChosen(null)
            field.forceActiveFocus(reason)
        }

        background: Rectangle {
            radius: 5
            color: clearButton.lit ? AppTheme.hover : "transparent"
            Behavior on color { ColorAnimation { duration: 150 } }
        }
        contentItem: Icon {
            name: "clear"
            color: AppTheme.textSecondary
        }
    }

    DatePickerDialog {
        id: datePicker

        title: picker.forEnd ? "End date" : "Start date"
        // Closed without a day: the time picker does not follow.
        onClosed: if (!dayPicked) picker.restoreFocus()
        onDatePicked: (year, month, day) => {
            picker.pickedYear = year
            picker.pickedMonth = month
            picker.pickedDay = day
            timePicker.openAt(picker.initialHour, picker.initialMinute)
        }
    }
    TimePickerDialog {
        id: timePicker

        title: picker.forEnd ? "End time" : "Start time"
        onClosed: picker.restoreFocus()
        onTimePicked: (hour, minute) => picker.valueChosen(
            new Date(picker.pickedYear, picker.pickedMonth - 1, picker.pickedDay, hour, minute, 0))
    }
}
