import QtQuick
import QtTest
import Orvanta
import OrvantaTest

Item {
    id: root

    width: 1200
    height: 700

    Component {
        id: shellComponent
        AppShell { anchors.fill: parent }
    }

    ScreenTestCase {
        id: test

        name: "QuizResults"

        property var shell
        readonly property string shownMessages: shell ? notificationTexts(shell).join("\n") : ""

        // Quiz 77 of ten questions: scores 9, 7 and 7, and one student who did not attempt it.
        readonly property string nineSevenSeven: JSON.stringify({ success: true, data: [
            { student_id: 3, student_name: "charan", has_attempted: true, score: 7 },
            { student_id: 1, student_name: "amrit KAUR", has_attempted: true, score: 9 },
            { student_id: 2, has_attempted: true, score: 7 },
            { student_id: 4, student_name: "Zoya", has_attempted: false }
        ] })

        function init() {
            TestBackend.resetAll()
            shell = createTemporaryObject(shellComponent, root)
            signIn(shell)
        }

        function cleanup() { AccessibilitySettingsService.resetToDefaults() }

        function dashboard() { return findChild(shell, "teacherDashboard").controller }
        function screen() { return findChild(shell, "quizResultDetailsScreen") }
        function controller() { return screen().controller }
        function waitForState(state) {
            tryVerify(() => screen() !== null && visibleState() === state, 5000, "state " + state)
            // Shown results give the keyboard its first place on their first frame.
            if (state === "quizResultsContent")
                tryVerify(() => screen().focusTaken, 5000, "the results' first focus")
        }
        function visibleState() {
            for (const state of ["quizResultsLoading", "quizResultsError", "quizResultsEmpty", "quizResultsContent"]) {
                const item = findChild(screen(), state)
                if (item && item.visible && (state !== "quizResultsContent" || item.parent.visible))
                    return state
            }
            return ""
        }
        function openResults(quizId) {
            dashboard().navigateToQuizResults({ quizId: quizId, quizSize: 10, quizTitle: "Science", className: "Class 10 A",
                                                subjectName: "Science", topics: ["Light", "ਨਾਂਵ"] })
            tryVerify(() => screen() !== null)
        }
        function statValue(name) { return findChild(findChild(screen(), name), "statValue").text }
        function column(name) { return findChild(screen(), name) }
        function cards(columnName, prefix) {
            const kids = findAll(column(columnName), "studentList")[0].contentItem.children
            const found = []
            for (let i = 0; i < kids.length; ++i) {
                if (kids[i].objectName.startsWith(prefix))
                    found.push(kids[i])
            }
            return found.sort((a, b) => a.index - b.index)
        }

        function test_everyTextIsRead() {
            openResults(2103)
            tryVerify(() => screen().controller.state === ViewState.Content, 5000)
            wait(300)
            compare(unreadTexts(screen()), [])
        }

        function test_states_data() {
            return [
                { tag: "loading", status: 200, body: '{"success":true,"data":[]}', delay: 1500, state: "quizResultsLoading" },
                { tag: "failed", status: 500, body: "<html>down</html>", delay: 0, state: "quizResultsError" },
                { tag: "no students", status: 200, body: '{"success":true,"data":[]}', delay: 0, state: "quizResultsEmpty" },
            ]
        }

        function test_states(data) {
            TestBackend.enqueue("GET", "/teacher/quiz/77/results", data.status, data.body, data.delay)
            openResults(77)
            waitForState(data.state)
            if (data.state === "quizResultsError")
                compare(findChild(screen(), "quizResultsErrorText").text, "Server error (Code: 500)")
        }

        function test_retryAfterAFailure() {
            TestBackend.enqueue("GET", "/teacher/quiz/2101/results", 404, '{"success":false}')
            openResults(2101)
            waitForState("quizResultsError")
            compare(findChild(screen(), "quizResultsErrorText").text, "Quiz not found or access denied")
            click(findChild(screen(), "retryButton"))
            waitForState("quizResultsContent")
            compare(TestBackend.requestCount("GET", "/teacher/quiz/2101/results"), 2)
            compare(statValue("attemptedStat"), "25/35")
        }

        function test_resultsShowTheFiguresAndRanks() {
            TestBackend.enqueue("GET", "/teacher/quiz/77/results", 200, nineSevenSeven)
            openResults(77)
            waitForState("quizResultsContent")
            compare(findChild(screen(), "resultsTitle").text, "Class 10 A • Science • 10 Questions")
            compare(findChild(screen(), "resultsTopics").text, "Light • ਨਾਂਵ")
            compare(statValue("attemptedStat"), "3/4")
            compare(statValue("notAttemptedStat"), "1")
            compare(statValue("averageStat"), "7.7/10")
            compare(findChild(column("attemptedColumn"), "columnHeading").text, "Attempted (3)")
            compare(findChild(column("notAttemptedColumn"), "columnHeading").text, "Not Attempted (1)")
            verify(!findChild(column("attemptedColumn"), "columnEmptyText").visible)

            tryVerify(() => cards("attemptedColumn", "attemptedCard-").length === 3)
            const attempted = cards("attemptedColumn", "attemptedCard-")
            compare(attempted.map(card => card.rank), [1, 2, 3])
            compare(attempted.map(card => findChild(card, "studentName").text), ["Amrit Kaur", "Charan", "Unknown"])
            compare(attempted.map(card => findChild(card, "scoreText").text), ["9/10", "7/10", "7/10"])
            verify(Qt.colorEqual(attempted[0].tone, AppTheme.success))
            verify(Qt.colorEqual(attempted[1].tone, AppTheme.warning))
            compare(findChild(attempted[2], "studentActionButton").caption, "Unknown's Academic Performance")

            const others = cards("notAttemptedColumn", "notAttemptedCard-")
            compare(others.length, 1)
            compare(findChild(others[0], "studentName").text, "Zoya")
            verify(!findChild(others[0], "scoreText").visible)
        }

        function test_everyoneAttemptedAndNobodyAttempted() {
            openResults(2115)
            waitForState("quizResultsContent")
            compare(statValue("notAttemptedStat"), "0")
            verify(findChild(column("notAttemptedColumn"), "columnEmptyText").visible)
            compare(findChild(column("notAttemptedColumn"), "columnEmptyText").text, "All students have\nattempted this quiz")

            dashboard().navigateToQuizList()
            openResults(2111)
            waitForState("quizResultsContent")
            compare(statValue("averageStat"), "0.0/10")
            verify(findChild(column("attemptedColumn"), "columnEmptyText").visible)
            compare(findChild(column("attemptedColumn"), "columnEmptyText").text, "No students have attempted\nthis quiz yet")
        }

        function test_exportBusyIgnoresASecondClickAndCancelShowsNothing() {
            TestBackend.enqueue("GET", "/teacher/quiz/77/results", 200, nineSevenSeven)
            openResults(77)
            waitForState("quizResultsContent")
            const button = findChild(screen(), "downloadExcelButton")
            const picker = findChild(screen(), "resultsFolderPicker")
            compare(button.caption, "Download Excel")
            click(button)
            verify(controller().isExporting)
            verify(button.busy)
            compare(button.caption, "Exporting...")
            tryCompare(picker.dialog, "visible", true)
            compare(picker.picker.title, "Select folder to save Excel file")
            // Closing the dialog is a cancel: nothing is shown.
            picker.dialog.close()
            tryCompare(picker.dialog, "visible", false)
            tryVerify(() => !controller().isExporting)
            compare(button.caption, "Download Excel")
            wait(200)
            compare(shownMessages, "")

            click(button)
            tryCompare(picker.dialog, "visible", true)
            const spy = signalSpy.createObject(test, { target: picker.picker, signalName: "openRequested" })
            // While busy a click reaches the button (the dialog is modal, so it is sent directly) and
            // the controller alike, and neither asks again.
            button.clicked()
            controller().downloadExcel()
            compare(spy.count, 0)
            verify(picker.picker.waiting)
            verify(controller().isExporting)
            picker.dialog.reject()
            tryVerify(() => !controller().isExporting)
            wait(200)
            compare(shownMessages, "")
        }

        function test_aFailedExportSaysSo() {
            TestBackend.enqueue("GET", "/teacher/quiz/77/results", 200, nineSevenSeven)
            openResults(77)
            waitForState("quizResultsContent")
            const button = findChild(screen(), "downloadExcelButton")
            // Keyboard alone: focus and Space.
            button.forceActiveFocus()
            keyClick(Qt.Key_Space)
            const picker = findChild(screen(), "resultsFolderPicker")
            tryCompare(picker.dialog, "visible", true)
            picker.dialog.selectedFolder = "file:///proc/orvanta-no-folder"
            picker.dialog.accept()
            tryVerify(() => !controller().isExporting, 5000)
            tryCompare(test, "shownMessages", "Export Failed | Failed to export results. Please try again.", 2000)
            compare(visibleState(), "quizResultsContent")
        }

        // A folder that cannot take the workbook is said as such, in words a retry would not change.
        function test_aFolderThatCannotTakeTheWorkbook() {
            TestBackend.enqueue("GET", "/teacher/quiz/77/results", 200, nineSevenSeven)
            openResults(77)
            waitForState("quizResultsContent")
            click(findChild(screen(), "downloadExcelButton"))
            const picker = findChild(screen(), "resultsFolderPicker")
            tryCompare(picker.dialog, "visible", true)
            picker.dialog.selectedFolder = "file:///dev/null"
            picker.dialog.accept()
            tryVerify(() => !controller().isExporting, 5000)
            tryCompare(test, "shownMessages", "Export Failed | Cannot save in /dev/null: /dev/null is a file, not a folder.", 2000)
        }

        function test_resultsToAStudentAndBackTwice() {
            click(findChild(shell, "entry-quiz-results"))
            tryVerify(() => findChild(shell, "quizListScreen") !== null)
            const list = findChild(shell, "quizListScreen")
            tryVerify(() => list.controller.groupCount > 0, 5000)
            click(findChild(findChild(list, "quizCard-2114"), "resultsButton"))
            waitForState("quizResultsContent")
            verify(findChild(shell, "entry-quiz-results").highlighted)

            tryVerify(() => cards("attemptedColumn", "attemptedCard-").length > 0)
            const first = cards("attemptedColumn", "attemptedCard-")[0]
            const name = findChild(first, "studentName").text
            click(findChild(first, "studentActionButton"))
            tryVerify(() => findChild(shell, "studentPerformanceScreen") !== null)
            const summary = findChild(shell, "studentPerformanceScreen")
            compare(dashboard().screenKey, "student-performance")
            verify(findChild(shell, "entry-quiz-results").highlighted)
            tryVerify(() => findChild(summary, "performanceBackButton").visible, 5000)
            verify(findChild(summary, "performanceSubtitle").text.startsWith(name + " • "))
            verify(findChild(summary, "performanceSubtitle").text.endsWith(" • Class 8 C"))

            click(findChild(summary, "performanceBackButton"))
            waitForState("quizResultsContent")
            compare(dashboard().quizData.quizId, 2114)
            verify(findChild(shell, "entry-quiz-results").highlighted)
            compare(TestBackend.requestCount("GET", "/teacher/quiz/2114/results"), 2)

            // Keyboard alone back to the list.
            findChild(screen(), "resultsBackButton").forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryVerify(() => findChild(shell, "quizListScreen") !== null)
            compare(dashboard().screenKey, "quiz-results")
            verify(findChild(shell, "entry-quiz-results").highlighted)
        }

        function test_keyboardAlone() {
            TestBackend.enqueue("GET", "/teacher/quiz/77/results", 200, nineSevenSeven)
            openResults(77)
            waitForState("quizResultsContent")
            // The results take the keyboard once they show, on Back.
            const back = findChild(screen(), "resultsBackButton")
            tryVerify(() => back.activeFocus)
            keyClick(Qt.Key_Tab)
            verify(findChild(screen(), "downloadExcelButton").activeFocus)
            // The chart stands between the figures and the lists, and so does its one Tab stop.
            keyClick(Qt.Key_Tab)
            compare(root.Window.activeFocusItem.objectName, "chartBar-0")
            keyClick(Qt.Key_Tab)
            const focused = root.Window.activeFocusItem
            compare(focused.objectName, "studentActionButton")
            compare(focused.caption, "Amrit Kaur's Academic Performance")

            // Up and Down, Home and End move between the students of a list.
            for (const [key, name] of [[Qt.Key_Down, "Charan"], [Qt.Key_Down, "Unknown"], [Qt.Key_Down, "Unknown"],
                                       [Qt.Key_Up, "Charan"], [Qt.Key_End, "Unknown"], [Qt.Key_Home, "Amrit Kaur"],
                                       [Qt.Key_PageDown, "Unknown"], [Qt.Key_PageUp, "Amrit Kaur"]]) {
                keyClick(key)
                compare(root.Window.activeFocusItem.caption, name + "'s Academic Performance", "key " + key)
            }
            keyClick(Qt.Key_Space)
            tryVerify(() => findChild(shell, "studentPerformanceScreen") !== null)
            compare(dashboard().studentData.studentId, "1")
            compare(dashboard().studentData.studentName, "amrit KAUR")
            compare(dashboard().studentData.className, "Class 10 A")
        }

        // At the window's first size, at the default text and at 150 % bold, both lists have room:
        // the page scrolls to them, and there each shows several whole cards.
        function test_bothListsHaveRoom_data() {
            return [{ tag: "default text", scale: 1.0, bold: false }, { tag: "150 % bold", scale: 1.5, bold: true }]
        }
        function test_bothListsHaveRoom(data) {
            const changed = AccessibilitySettingsService.fontScale !== data.scale
                            || AccessibilitySettingsService.boldText !== data.bold
            AccessibilitySettingsService.setFontScale(data.scale)
            AccessibilitySettingsService.setBoldText(data.bold)
            if (changed) { // the shell is rebuilt from the login
                tryVerify(() => findChild(shell, "teacherDashboard") === null, 5000, "the shell rebuilt")
                signIn(shell)
            }
            const students = []
            for (let i = 1; i <= 24; ++i)
                students.push({ student_id: i, student_name: "Student " + i, has_attempted: i <= 12, score: i % 11 })
            TestBackend.enqueue("GET", "/teacher/quiz/77/results", 200, JSON.stringify({ success: true, data: students }))
            openResults(77)
            waitForState("quizResultsContent")
            const page = findChild(screen(), "quizResultsContent")
            page.contentY = Math.max(0, page.contentHeight - page.height)
            for (const [name, prefix] of [["attemptedColumn", "attemptedCard-"], ["notAttemptedColumn", "notAttemptedCard-"]]) {
                const list = findAll(column(name), "studentList")[0]
                const whole = cards(name, prefix).filter(card => {
                    const inList = card.mapToItem(list, 0, 0).y
                    const inPage = card.mapToItem(page, 0, 0).y
                    return inList >= 0 && inList + card.height <= list.height
                           && inPage >= 0 && inPage + card.height <= page.height
                })
                verify(whole.length >= 5, name + ": " + whole.length + " whole cards in sight")
            }
            // Scores of one and two digits: each card puts its score where the others do.
            const stacked = cards("attemptedColumn", "attemptedCard-").map(card => card.stacked)
            verify(stacked.length > 1)
            compare(stacked.filter(each => each !== stacked[0]).length, 0, "the cards arrange their scores alike")
        }

        // Forty students: the keys move through a list far longer than its view, and the student in
        // focus is always in sight.
        function test_keysThroughALongList() {
            const students = []
            for (let i = 1; i <= 40; ++i)
                students.push({ student_id: i, student_name: "Student " + i, has_attempted: true, score: i % 11 })
            TestBackend.enqueue("GET", "/teacher/quiz/77/results", 200, JSON.stringify({ success: true, data: students }))
            openResults(77)
            waitForState("quizResultsContent")
            const list = findAll(column("attemptedColumn"), "studentList")[0]
            tryVerify(() => findChild(screen(), "resultsBackButton").activeFocus)
            const first = cards("attemptedColumn", "attemptedCard-")[0]
            findChild(first, "studentActionButton").forceActiveFocus(Qt.TabFocusReason)
            for (const [key, rank] of [[Qt.Key_End, 40], [Qt.Key_Up, 39], [Qt.Key_Home, 1], [Qt.Key_PageDown, -1],
                                       [Qt.Key_Down, -1], [Qt.Key_End, 40], [Qt.Key_PageUp, -1]]) {
                keyClick(key)
                const focused = root.Window.activeFocusItem
                compare(focused.objectName, "studentActionButton", "key " + key)
                if (rank > 0)
                    compare(focused.parent.parent.rank, rank, "key " + key)
                const top = focused.mapToItem(list, 0, 0).y
                verify(top >= 0 && top + focused.height <= list.height, "in sight after key " + key)
            }
        }

        Component {
            id: signalSpy
            SignalSpy {}
        }
    }
}
