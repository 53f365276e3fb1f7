import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Orvanta

// Parts inside header and footer carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id
// MonthGrid (Qt 6.4) warns once per day cell when this file's components are bound, so the day
// delegate reaches the dialog by id unbound; the linter flags each such access.

// A month calendar for picking one day between a first and a last selectable day, under its
// title. Days are compared as yyyymmdd numbers. Arrow keys move the day, Page Up/Down the month,
// Enter picks. The chosen day has the focus: a screen reader hears each day the arrows reach, as a
// radio button of the month's group.
Dialog {
    id: dialog

    property int firstDay: 0
    property int lastDay: 99991231
    property int selectedYear: 2000
    property int selectedMonth: 1   // 1..12
    property int selectedDay: 1
    property int shownYear: selectedYear
    property int shownMonth: selectedMonth - 1   // 0..11, as MonthGrid counts
    // A day was picked (the dialog closed for it, not cancelled).
    property bool dayPicked: false

    signal datePicked(int year, int month, int day)

    objectName: "datePickerDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    padding: 16
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    focus: true

    function keyOf(year, month, day) { return year * 10000 + month * 100 + day }
    function selectable(year, month, day) {
        const key = keyOf(year, month, day)
        return key >= firstDay && key <= lastDay
    }
    function openAt(year, month, day, first, last) {
        dayPicked = false
        firstDay = first
        lastDay = last
        selectedYear = year
        selectedMonth = month
        selectedDay = day
        shownYear = year
        shownMonth = month - 1
        open()
        placeDays()
    }
    function showMonth(delta) {
        const d = new Date(shownYear, shownMonth + delta, 1)
        shownYear = d.getFullYear()
        shownMonth = d.getMonth()
        placeDays()
    }
    // A new month's days take their places at once, so the next click lands on the day it is on.
    function placeDays() {
        const days = grid.contentItem as Grid
        if (days)
            days.forceLayout()
    }
    function moveBy(days) {
        const d = new Date(selectedYear, selectedMonth - 1, selectedDay + days)
        if (!selectable(d.getFullYear(), d.getMonth() + 1, d.getDate()))
            return
        selectedYear = d.getFullYear()
        selectedMonth = d.getMonth() + 1
        selectedDay = d.getDate()
        shownYear = selectedYear
        shownMonth = selectedMonth - 1
        placeDays()
    }
    function pick() {
        if (!selectable(selectedYear, selectedMonth, selectedDay))
            return
        dayPicked = true
        close()
        datePicked(selectedYear, selectedMonth, selectedDay)
    }

    background: Rectangle {
        radius: 5
        color: AppTheme.surface
        border.color: AppTheme.border
    }
    header: null

    contentItem: ColumnLayout {
        spacing: 8
        focus: true
        Keys.onLeftPressed: dialog.moveBy(-1)
        Keys.onRightPressed: dialog.moveBy(1)
        Keys.onUpPressed: dialog.moveBy(-7)
        Keys.onDownPressed: dialog.moveBy(7)
        Keys.onReturnPressed: dialog.pick()
        Keys.onEnterPressed: dialog.pick()
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_PageUp) { dialog.showMonth(-1); event.accepted = true }
            else if (event.key === Qt.Key_PageDown) { dialog.showMonth(1); event.accepted = true }
        }

        StyledText {
            objectName: "dateTitle"
            Layout.fillWidth: true
            textStyle: AppTheme.heading3
            text: dialog.title
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.fillWidth: true

            IconButton {
                objectName: "previousMonth"
                iconName: "chevron_left"
                caption: "Previous month"
                enabled: dialog.keyOf(dialog.shownYear, dialog.shownMonth + 1, 1) > dialog.firstDay
                onActivated: dialog.showMonth(-1)
            }
            StyledText {
                id: monthTitle

                objectName: "monthTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                textStyle: AppTheme.label
                fixedWeight: 600
                text: new Date(dialog.shownYear, dialog.shownMonth, 1).toLocaleDateString(Qt.locale("en_GB"), "MMMM yyyy")
            }
            IconButton {
                objectName: "nextMonth"
                iconName: "chevron_right"
                caption: "Next month"
                enabled: dialog.keyOf(dialog.shownYear, dialog.shownMonth + 1, 31) < dialog.lastDay
                onActivated: dialog.showMonth(1)
            }
        }

        DayOfWeekRow {
            Layout.fillWidth: true
            delegate: StyledText {
                required property string shortName
                horizontalAlignment: Text.AlignHCenter
                textStyle: AppTheme.caption
                text: shortName
            }
        }

        MonthGrid {
            id: grid

            // A day cell's height: room for the day's number at any text size.
            readonly property real cellHeight: Math.max(36, Math.round(AppTheme.body.size * 2.4))

            objectName: "monthGrid"
            Layout.fillWidth: true
            // The grid sizes its cells from its own height: without a height of its own it folds
            // its six rows into a few pixels.
            Layout.preferredHeight: 6 * cellHeight + 5 * spacing
            implicitWidth: 7 * Math.max(40, cellHeight + 4)
            // The month's days: a group named by the month. Qt Quick Controls 6.4 set a control's
            // role again when assistive technology starts; the group's is put back.
            Accessible.role: Accessible.Grouping
            Accessible.name: monthTitle.text
            Accessible.onRoleChanged: if (Accessible.role !== Accessible.Grouping) Accessible.role = Accessible.Grouping
            month: dialog.shownMonth
            year: dialog.shownYear
            onClicked: (date) => {
                if (date.getMonth() === grid.month && dialog.selectable(date.getFullYear(), date.getMonth() + 1, date.getDate())) {
                    dialog.selectedYear = date.getFullYear()
                    dialog.selectedMonth = date.getMonth() + 1
                    dialog.selectedDay = date.getDate()
                }
            }

            // The grid takes the clicks; a cell only shows its day. Days of the months around keep
            // their places in the grid, unseen.
            delegate: Item {
                id: dayCell

                required property int day
                required property int month
                required property int year
                readonly property int cellDay: day
                readonly property int cellMonth: month
                readonly property int cellYear: year
                readonly property bool inMonth: cellMonth === grid.month // qmllint disable unqualified
                readonly property bool available: inMonth && dialog.selectable(cellYear, cellMonth + 1, cellDay) // qmllint disable unqualified
                readonly property bool chosen: cellYear === dialog.selectedYear && cellMonth + 1 === dialog.selectedMonth // qmllint disable unqualified
                                               && cellDay === dialog.selectedDay // qmllint disable unqualified

                // The chosen day takes the focus while the dialog is open; keys go on to the dialog.
                readonly property bool takesFocus: chosen && dialog.opened // qmllint disable unqualified

                objectName: inMonth ? "day-" + cellDay : ""
                enabled: available
                opacity: inMonth ? 1 : 0
                onTakesFocusChanged: if (takesFocus) forceActiveFocus()
                Accessible.role: Accessible.RadioButton
                Accessible.name: new Date(cellYear, cellMonth, cellDay).toLocaleDateString(Qt.locale("en_GB"), "d MMMM yyyy")
                Accessible.ignored: !inMonth
                Accessible.checkable: true
                Accessible.checked: chosen

                HoverHandler {
                    id: dayHover

                    cursorShape: Qt.PointingHandCursor
                }
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 1
                    radius: 5
                    color: dayCell.chosen ? AppTheme.brand : dayHover.hovered ? AppTheme.hover : "transparent"
                    Behavior on color { ColorAnimation { duration: 150 } }
                }
                StyledText {
                    anchors.fill: parent
                    horizontalAlignment: Text.AlignHCenter
                    textStyle: AppTheme.body
                    text: dayCell.cellDay
                    color: dayCell.chosen ? "white" : dayCell.available ? AppTheme.textPrimary : AppTheme.border
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            DialogButton {
                objectName: "dateCancel"
                caption: "Cancel"
                onActivated: dialog.close()
            }
            DialogButton {
                objectName: "dateOk"
                caption: "OK"
                primary: true
                onActivated: dialog.pick()
            }
        }
    }
}
