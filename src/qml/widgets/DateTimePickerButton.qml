import QtQuick
import QtQuick.Layouts
import Orvanta

// The content carries ids for its siblings; building it at once is intended.
// qmllint disable deferred-property-id

// A date and time field of the quiz schedule: shows the value, opens the date picker and then the
// time picker, and clears with its small cross.
ButtonBase {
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
    readonly property alias datePicker: datePicker
    readonly property alias timePicker: timePicker

    signal valueChosen(var value)

    implicitHeight: 48
    leftPadding: 12
    rightPadding: 8
    focusRadius: 5
    caption: (forEnd ? "End Date & Time: " : "Start Date & Time: ") + valueText

    onActivated: {
        const setup = controller.pickerSetup(forEnd)
        initialHour = setup.hour
        initialMinute = setup.minute
        datePicker.openAt(setup.year, setup.month, setup.day, setup.firstDay, setup.lastDay)
    }

    DatePickerDialog {
        id: datePicker

        onDatePicked: (year, month, day) => {
            picker.pickedYear = year
            picker.pickedMonth = month
            picker.pickedDay = day
            timePicker.openAt(picker.initialHour, picker.initialMinute)
        }
    }
    TimePickerDialog {
        id: timePicker

        onTimePicked: (hour, minute) => picker.valueChosen(
            new Date(picker.pickedYear, picker.pickedMonth - 1, picker.pickedDay, hour, minute, 0))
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
        ButtonBase {
            id: clearButton

            objectName: "clearDateTime"
            visible: picker.hasValue
            implicitWidth: 32
            implicitHeight: 32
            caption: "Clear"
            focusRadius: 5
            onActivated: picker.valueChosen(null)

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
    }
    background: Rectangle {
        radius: 5
        color: picker.lit ? AppTheme.hover : AppTheme.surface
        border.color: AppTheme.border
        Behavior on color { ColorAnimation { duration: 150 } }
    }
}
