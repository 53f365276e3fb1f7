import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtTest
import Orvanta
import OrvantaTest

Item {
    id: root

    readonly property Item overlayItem: T.Overlay.overlay

    width: 1000
    height: 700

    Component {
        id: classPickerComponent
        ClassSelectionWidget {
            catalogue: TopicsController
        }
    }
    Component {
        id: subjectPickerComponent
        SubjectDropdownWidget {
            width: 400
            catalogue: TopicsController
        }
    }
    Component {
        id: datePickerComponent
        DatePickerDialog {}
    }
    Component {
        id: timePickerComponent
        TimePickerDialog {}
    }
    Component {
        id: folderBrowserComponent
        FolderBrowserDialog {
            objectName: "browser"
            title: "Select folder to save Quiz PDF"
        }
    }
    Component {
        id: fileBrowserComponent
        FolderBrowserDialog {
            objectName: "browser"
            title: "Import questions"
            fileMode: true
            nameFilters: ["Spreadsheets (*.xlsx *.csv)"]
        }
    }
    Component {
        id: scrolledButtonsComponent
        Flickable {
            width: 300
            height: 100
            contentHeight: column.height
            Column {
                id: column
                Repeater {
                    model: 10
                    ButtonBase {
                        required property int index
                        objectName: "button" + index
                        width: 300
                        height: 40
                        caption: "Button " + index
                    }
                }
            }
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    ScreenTestCase {
        name: "Pickers"


        function init() {
            TestBackend.setCatalogueClasses(TopicsController, [])
            TestBackend.setCatalogueSubjects(TopicsController, [])
        }

        function spyOn(target, signalName) {
            return createTemporaryObject(spyComponent, root, { target: target, signalName: signalName })
        }

        function classGrid(width, classes, selected) {
            TestBackend.setCatalogueClasses(TopicsController, classes)
            return createTemporaryObject(classPickerComponent, root, { width: width, selectedClass: selected || "" })
        }

        function rowOf(picker, name) {
            const button = findChild(picker, "classButton-" + name)
            return button ? button.parent.objectName : ""
        }

        function test_classRows_data() {
            const fifteen = []
            for (let i = 15; i >= 1; --i)
                fifteen.push(String(i))
            return [
                { tag: "800, four", width: 800, classes: ["10", "6", "ntse", "9"],
                  rows: [["6", "9", "10"]] },
                { tag: "400, four", width: 400, classes: ["10", "6", "ntse", "9"],
                  rows: [["6", "9"], ["10"]] },
                { tag: "800, fifteen", width: 800, classes: fifteen,
                  rows: [["1", "2", "3", "4", "5", "6"], ["7", "8", "9", "10", "11", "12"]] },
                { tag: "600, fifteen", width: 600, classes: fifteen,
                  rows: [["1", "2", "3", "4"], ["5", "6", "7", "8"], ["9", "10", "11", "12"]] },
                { tag: "400, fifteen", width: 400, classes: fifteen,
                  rows: [["1", "2"], ["3", "4"], ["5", "6"], ["7", "8"], ["9", "10"], ["11", "12"]] },
            ]
        }

        function test_classRows(data) {
            const picker = classGrid(data.width, data.classes)
            waitForRendering(picker)
            for (let r = 0; r < data.rows.length; ++r) {
                const row = data.rows[r]
                for (const name of row)
                    compare(rowOf(picker, name), "classRow" + r, name)
                // The row is shared equally, with 12-pixel gaps.
                const first = findChild(picker, "classButton-" + row[0])
                const share = (data.width - 12 * (row.length - 1)) / row.length
                verify(Math.abs(first.width - share) <= 1, first.width + " vs " + share)
            }
            verify(findChild(picker, "classRow" + data.rows.length) === null)
            verify(findChild(picker, "classButton-13") === null)
            compare(rowOf(picker, "ntse"), "specialClassRow")
            compare(findChild(picker, "classButton-ntse").label, "NTSE")
            compare(findChild(picker, "classButton-nmms").label, "NMMS")
            compare(findChild(picker, "classButton-jee/neet").label, "JEE/NEET")
        }

        function test_selectedClassIgnoresTaps() {
            const picker = classGrid(800, ["6", "7"], "nmms")
            const spy = spyOn(picker, "classSelected")
            const nmms = findChild(picker, "classButton-nmms")
            verify(nmms.selected)
            click(nmms)
            compare(spy.count, 0)
            click(findChild(picker, "classButton-ntse"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "ntse")
            click(findChild(picker, "classButton-7"))
            compare(spy.signalArguments[1][0], "7")
        }

        // Enter and Space pick a class, which reports itself checked; the others stay unchecked.
        function test_classButtonsByKeyboard_data() {
            return [{ tag: "Enter", key: Qt.Key_Return }, { tag: "Space", key: Qt.Key_Space }]
        }
        function test_classButtonsByKeyboard(data) {
            const picker = classGrid(800, ["6", "7"], "")
            picker.classSelected.connect(name => picker.selectedClass = name)
            const seven = findChild(picker, "classButton-7")
            seven.forceActiveFocus(Qt.TabFocusReason)
            verify(seven.visualFocus)
            keyClick(data.key)
            compare(picker.selectedClass, "7")
            const picked = TestBackend.accessible(seven)
            verify(picked.checkable)
            verify(picked.checked)
            verify(!TestBackend.accessible(findChild(picker, "classButton-6")).checked)
        }

        // The special classes keep one height, and their whole names: at 150 % bold in a narrow grid
        // "NMMS" is not cut short, and "JEE/NEET" takes two lines with its neighbours as tall.
        function test_specialRowKeepsOneHeight_data() {
            return [{ tag: "400, 100 %", width: 400, scale: 1.0 }, { tag: "400, 150 % bold", width: 400, scale: 1.5 },
                    { tag: "290, 150 % bold", width: 290, scale: 1.5 }]
        }
        function test_specialRowKeepsOneHeight(data) {
            AccessibilitySettingsService.setFontScale(data.scale)
            AccessibilitySettingsService.setBoldText(data.scale > 1)
            const picker = classGrid(data.width, ["6"], "")
            waitForRendering(picker)
            const buttons = ["ntse", "nmms", "jee/neet"].map(name => findChild(picker, "classButton-" + name))
            compare(buttons[1].height, buttons[0].height)
            compare(buttons[2].height, buttons[0].height)
            for (const button of buttons)
                verify(!button.contentItem.truncated, button.label)
            AccessibilitySettingsService.resetToDefaults()
        }

        // A control that takes the focus out of its Flickable's sight is scrolled into it.
        function test_focusedControlScrolledIntoView() {
            const flickable = createTemporaryObject(scrolledButtonsComponent, root)
            const inView = button => {
                const top = button.mapToItem(flickable, 0, 0).y
                return top >= 0 && top + button.height <= flickable.height
            }
            const low = findChild(flickable, "button8")
            verify(!inView(low))
            low.forceActiveFocus(Qt.TabFocusReason)
            verify(inView(low))
            const high = findChild(flickable, "button0")
            verify(!inView(high))
            keyClick(Qt.Key_Backtab)
            high.forceActiveFocus(Qt.TabFocusReason)
            verify(inView(high))
            compare(flickable.contentY, 0)
        }

        function test_emptyClassList() {
            const picker = classGrid(800, [])
            verify(findChild(picker, "classEmptyState").visible)
            verify(!findChild(picker, "specialClassRow").visible)
        }

        function subjectPicker(selectedClass, subjects, y) {
            TestBackend.setCatalogueSubjects(TopicsController, subjects)
            return createTemporaryObject(subjectPickerComponent, root,
                                         { selectedClass: selectedClass, y: y || 0, listHeight: 240 })
        }

        // Near the window's foot the list opens upward: every entry stays inside the window.
        function test_subjectListStaysInTheWindow_data() {
            return [
                { tag: "top", y: 0, above: false },
                { tag: "middle", y: 300, above: false },
                { tag: "bottom", y: 620, above: true },
            ]
        }
        function test_subjectListStaysInTheWindow(data) {
            const picker = subjectPicker("10", ["Maths", "Science", "English", "Hindi", "Punjabi", "Social Science"],
                                         data.y)
            const field = findChild(picker, "subjectDropdown")
            click(field)
            tryVerify(() => field.open)
            const list = findChild(field, "subjectDropdownList")
            const top = list.contentItem.mapToItem(root, 0, 0).y
            compare(top < field.mapToItem(root, 0, 0).y, data.above)
            verify(top >= 0)
            verify(top + list.contentItem.height <= root.height, top + list.contentItem.height)
            const last = findChild(root.overlayItem, "subjectItem-Social Science")
            verify(last !== null)
            click(last)
            tryVerify(() => !field.open)
        }

        // Up and Down move, Enter picks, Escape closes and Tab leaves without picking.
        function test_subjectListByKeyboard() {
            const picker = subjectPicker("10", ["Maths", "Science", "English"])
            // Where Tab goes next.
            const next = findChild(subjectPicker("10", ["Maths", "Science", "English"], 300), "subjectDropdown")
            const spy = spyOn(picker, "subjectSelected")
            const field = findChild(picker, "subjectDropdown")
            field.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            tryVerify(() => field.open)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Return)
            tryVerify(() => !field.open)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "Science")
            tryVerify(() => field.activeFocus)

            keyClick(Qt.Key_Return)
            tryVerify(() => field.open)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !field.open)
            compare(spy.count, 1)
            tryVerify(() => field.activeFocus)

            keyClick(Qt.Key_Down)
            tryVerify(() => field.open)
            keyClick(Qt.Key_Tab)
            tryVerify(() => !field.open)
            compare(spy.count, 1)
            tryVerify(() => next.activeFocus)
        }

        function test_subjectDisabledTexts_data() {
            return [
                { tag: "no class", selectedClass: "", subjects: ["Maths"], text: "Select class first" },
                { tag: "no subjects", selectedClass: "10", subjects: [], text: "Choose a subject" },
            ]
        }

        function test_subjectDisabledTexts(data) {
            const picker = subjectPicker(data.selectedClass, data.subjects)
            const field = findChild(picker, "subjectDropdown")
            compare(findChild(picker, "subjectDropdownText").text, data.text)
            verify(!field.enabled)
            click(field)
            verify(!field.open)
        }

        function test_subjectPickAndOutsideClose() {
            const picker = subjectPicker("10", ["Science", "Maths"])
            const spy = spyOn(picker, "subjectSelected")
            const field = findChild(picker, "subjectDropdown")
            compare(findChild(picker, "subjectDropdownText").text, "Choose a subject")
            click(field)
            tryVerify(() => field.open)
            mouseClick(root, 900, 650)
            tryVerify(() => !field.open)
            compare(spy.count, 0)

            click(field)
            tryVerify(() => field.open)
            const item = findChild(root.overlayItem, "subjectItem-Maths")
            verify(item !== null)
            click(item)
            tryVerify(() => !field.open)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "Maths")
            compare(spy.signalArguments[0][1], 2)

            // Tapping the open field closes it.
            click(field)
            tryVerify(() => field.open)
            click(field)
            tryVerify(() => !field.open)
        }

        function test_subjectScrollBar_data() {
            return [
                { tag: "six", count: 6, always: false },
                { tag: "seven", count: 7, always: true },
            ]
        }

        function test_subjectScrollBar(data) {
            const subjects = []
            for (let i = 0; i < data.count; ++i)
                subjects.push("Subject " + i)
            const picker = subjectPicker("10", subjects)
            const field = findChild(picker, "subjectDropdown")
            click(field)
            tryVerify(() => field.open)
            const bar = findChild(root.overlayItem, "subjectDropdownScrollBar")
            verify(bar !== null)
            compare(bar.policy === ScrollBar.AlwaysOn, data.always)
            tryCompare(bar.contentItem, "opacity", data.always ? 0.6 : 0)
            mouseClick(root, 900, 650)
            tryVerify(() => !field.open)
        }

        function test_datePickerRangeAndKeys() {
            const dialog = createTemporaryObject(datePickerComponent, root)
            const spy = spyOn(dialog, "datePicked")
            dialog.openAt(2025, 3, 14, 20250313, 20260314)
            tryVerify(() => dialog.opened)
            compare(findChild(dialog.contentItem, "monthTitle").text, "March 2025")
            verify(!findChild(dialog.contentItem, "day-12").enabled)
            verify(findChild(dialog.contentItem, "day-13").enabled)
            verify(!findChild(dialog.contentItem, "previousMonth").enabled)

            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Left)   // the 12th is before the first selectable day
            compare(dialog.selectedDay, 13)
            keyClick(Qt.Key_Down)
            compare(dialog.selectedDay, 20)
            keyClick(Qt.Key_Return)
            compare(spy.count, 1)
            compare(Array.from(spy.signalArguments[0]), [2025, 3, 20])
            verify(!dialog.opened)
        }

        function test_datePickerMonthsAndCancel() {
            const dialog = createTemporaryObject(datePickerComponent, root)
            const spy = spyOn(dialog, "datePicked")
            dialog.openAt(2026, 2, 20, 20250313, 20260314)
            tryVerify(() => dialog.opened)
            click(findChild(dialog.contentItem, "nextMonth"))
            compare(findChild(dialog.contentItem, "monthTitle").text, "March 2026")
            verify(!findChild(dialog.contentItem, "nextMonth").enabled)
            verify(!findChild(dialog.contentItem, "day-15").enabled)
            click(findChild(dialog.contentItem, "day-14"))
            click(findChild(dialog.contentItem, "dateCancel"))
            verify(!dialog.opened)
            compare(spy.count, 0)

            dialog.openAt(2026, 2, 20, 20250313, 20260314)
            tryVerify(() => dialog.opened)
            click(findChild(dialog.contentItem, "previousMonth"))
            compare(findChild(dialog.contentItem, "monthTitle").text, "January 2026")
            click(findChild(dialog.contentItem, "day-5"))
            click(findChild(dialog.contentItem, "dateOk"))
            compare(Array.from(spy.signalArguments[0]), [2026, 1, 5])
        }

        // Six full rows, each day where a click on it lands, and a click picks that day, at the
        // default text size and at 150 %.
        function test_datePickerGridByMouse_data() {
            return [{ tag: "100 %", scale: 1.0 }, { tag: "150 %", scale: 1.5 }]
        }
        function test_datePickerGridByMouse(data) {
            AccessibilitySettingsService.setFontScale(data.scale)
            const dialog = createTemporaryObject(datePickerComponent, root)
            dialog.openAt(2026, 2, 20, 20250313, 20260314)
            tryVerify(() => dialog.opened)
            const monday = findChild(dialog.contentItem, "day-2")
            const nextMonday = findChild(dialog.contentItem, "day-9")
            verify(monday.height >= 36)
            verify(nextMonday.y - monday.y >= monday.height)
            compare(nextMonday.x, monday.x)
            for (const day of [1, 17, 28]) {
                mouseClick(findChild(dialog.contentItem, "day-" + day))
                compare(dialog.selectedDay, day)
                compare(dialog.selectedMonth, 2)
            }
            AccessibilitySettingsService.resetToDefaults()
        }

        // The number drawn in a wheel's middle row, which is what the teacher reads.
        function shownOn(item) {
            if (item.displacement !== undefined && Math.abs(item.displacement) < 0.5)
                return Number(item.text)
            for (let i = 0; i < item.children.length; ++i) {
                const shown = shownOn(item.children[i])
                if (shown >= 0)
                    return shown
            }
            return -1
        }

        function test_timePicker() {
            const dialog = createTemporaryObject(timePickerComponent, root)
            const spy = spyOn(dialog, "timePicked")
            dialog.openAt(7, 45)
            tryVerify(() => dialog.opened)
            compare(dialog.hour, 7)
            compare(dialog.minute, 45)
            const hours = findChild(dialog.contentItem, "hourTumbler")
            const minutes = findChild(dialog.contentItem, "minuteTumbler")
            tryCompare(hours, "moving", false)
            compare(shownOn(hours), 7)
            compare(shownOn(minutes), 45)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Up)
            compare(dialog.hour, 8)
            compare(dialog.minute, 44)
            keyClick(Qt.Key_Return)
            compare(spy.count, 1)
            compare(Array.from(spy.signalArguments[0]), [8, 44])

            dialog.openAt(23, 59)
            tryVerify(() => dialog.opened)
            tryCompare(hours, "moving", false)
            compare(shownOn(hours), 23)
            compare(shownOn(minutes), 59)
            keyClick(Qt.Key_Down)
            compare(dialog.hour, 0)
            click(findChild(dialog.contentItem, "timeCancel"))
            verify(!dialog.opened)
            compare(spy.count, 1)
        }

        function folderRow(dialog, name) {
            const list = findChild(dialog.contentItem, "browserFolders")
            for (let i = 0; i < list.count; ++i) {
                const row = list.itemAtIndex(i)
                if (row && row.name === name)
                    return row
            }
            return null
        }

        function test_folderBrowser() {
            const top = TestBackend.makeFolders(["Papers/Class 9", "Empty"])
            const dialog = createTemporaryObject(folderBrowserComponent, root)
            const chosen = spyOn(dialog, "chosen")
            const cancelled = spyOn(dialog, "cancelled")
            const path = findChild(dialog.contentItem, "browserPath")
            const list = findChild(dialog.contentItem, "browserFolders")

            // By mouse: into a folder, then choose it.
            dialog.openAt("file://" + top)
            tryVerify(() => dialog.opened)
            compare(path.text, top)
            compare(list.count, 2)
            click(folderRow(dialog, "Papers"))
            compare(path.text, top + "/Papers")
            click(findChild(dialog.contentItem, "browserChoose"))
            tryVerify(() => !dialog.visible)
            compare(chosen.count, 1)
            compare(String(chosen.signalArguments[0][0]), "file://" + top + "/Papers")

            // By keyboard: the list has focus; Enter opens, Backspace goes up, a typed path opens
            // with Enter and an empty folder is chosen with Enter again.
            dialog.openAt("file://" + top)
            tryVerify(() => list.activeFocus)
            keyClick(Qt.Key_Return)
            compare(path.text, top + "/Empty")
            keyClick(Qt.Key_Backspace)
            compare(path.text, top)
            path.forceActiveFocus()
            path.selectAll()
            TestBackend.commitText(path, "nowhere")
            keyClick(Qt.Key_Return)
            compare(dialog.browser.folder, top)
            verify(findChild(dialog.contentItem, "browserError").visible)
            compare(TestBackend.accessible(path).description, "There is no folder at " + top + "/nowhere.")
            path.selectAll()
            TestBackend.commitText(path, "Empty")
            keyClick(Qt.Key_Return)
            compare(dialog.browser.folder, top + "/Empty")
            verify(!findChild(dialog.contentItem, "browserError").visible)
            compare(list.count, 0)
            keyClick(Qt.Key_Return)
            tryVerify(() => !dialog.visible)
            compare(chosen.count, 2)
            compare(String(chosen.signalArguments[1][0]), "file://" + top + "/Empty")

            // Escape is a cancel, and the keyboard goes back to the button that asked, ring drawn.
            const asker = findChild(createTemporaryObject(scrolledButtonsComponent, root), "button0")
            asker.forceActiveFocus(Qt.TabFocusReason)
            dialog.openAt("file://" + top)
            tryVerify(() => list.activeFocus)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !dialog.visible)
            compare(cancelled.count, 1)
            compare(chosen.count, 2)
            verify(asker.activeFocus)
            verify(asker.visualFocus)
        }

        function rowNames(dialog) {
            const list = findChild(dialog.contentItem, "browserFolders")
            const names = []
            for (let i = 0; i < list.count; ++i)
                names.push(list.itemAtIndex(i).name)
            return names
        }

        // File mode: folders, then the files the filters take (any case); Enter on a folder opens
        // it and on a file chooses it; a click selects a file for "Open", a double click chooses it.
        function test_fileBrowser() {
            const top = TestBackend.makeFiles(["Sheets/class 9.csv", "Sheets/notes.txt", "b.XLSX", "a.pdf"])
            const dialog = createTemporaryObject(fileBrowserComponent, root)
            const chosen = spyOn(dialog, "chosen")
            const list = findChild(dialog.contentItem, "browserFolders")
            const open = findChild(dialog.contentItem, "browserChoose")

            dialog.openAt("file://" + top)
            tryVerify(() => list.activeFocus)
            compare(rowNames(dialog), ["Sheets", "b.XLSX"])
            compare(open.caption, "Open")
            compare(TestBackend.accessible(list).name, "Files and folders in " + top)
            compare(TestBackend.accessible(folderRow(dialog, "Sheets")).description, "Folder")
            compare(TestBackend.accessible(folderRow(dialog, "b.XLSX")).description, "File")
            // On a folder "Open" has nothing to open.
            verify(!open.enabled)

            // By keyboard: into the folder, Enter on its file.
            keyClick(Qt.Key_Return)
            compare(rowNames(dialog), ["class 9.csv"])
            verify(open.enabled)
            keyClick(Qt.Key_Return)
            tryVerify(() => !dialog.visible)
            compare(chosen.count, 1)
            compare(String(chosen.signalArguments[0][0]), "file://" + top + "/Sheets/class 9.csv")

            // By mouse: a click selects, "Open" chooses.
            dialog.openAt("file://" + top)
            tryVerify(() => dialog.opened)
            click(folderRow(dialog, "b.XLSX"))
            verify(dialog.visible)
            verify(open.enabled)
            click(open)
            tryVerify(() => !dialog.visible)
            compare(String(chosen.signalArguments[1][0]), "file://" + top + "/b.XLSX")

            // A double click chooses at once; a typed path to a file is chosen with Enter.
            dialog.openAt("file://" + top)
            tryVerify(() => dialog.opened)
            mouseDoubleClickSequence(folderRow(dialog, "b.XLSX"))
            tryVerify(() => !dialog.visible)
            compare(chosen.count, 3)
            dialog.openAt("file://" + top)
            tryVerify(() => dialog.opened)
            const path = findChild(dialog.contentItem, "browserPath")
            path.forceActiveFocus()
            path.selectAll()
            TestBackend.commitText(path, "Sheets/class 9.csv")
            keyClick(Qt.Key_Return)
            tryVerify(() => !dialog.visible)
            compare(chosen.count, 4)
            compare(String(chosen.signalArguments[3][0]), "file://" + top + "/Sheets/class 9.csv")
        }
    }
}
