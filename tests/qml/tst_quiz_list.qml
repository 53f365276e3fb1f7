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

        name: "QuizList"

        property var shell


        function init() {
            TestBackend.resetAll()
            shell = createTemporaryObject(shellComponent, root)
            signIn(shell)
        }

        function openList() {
            click(findChild(shell, "entry-quiz-results"))
            tryVerify(() => screen() !== null)
        }
        function screen() { return findChild(shell, "quizListScreen") }
        function controller() { return screen().controller }
        function visibleState() {
            for (const state of ["quizListLoading", "quizListError", "quizListEmpty", "quizGroupList"]) {
                if (findChild(screen(), state).visible)
                    return state
            }
            return ""
        }
        function headerButtonsShown() { return findChild(screen(), "quizListHeaderButtons").visible }

        // The card rows the list holds now (pooled delegates waiting for reuse are not rows).
        function cardRows() {
            const list = findChild(screen(), "quizGroupList")
            const rows = []
            for (let i = 0; i < list.count; ++i) {
                const row = list.itemAtIndex(i)
                if (row && row.quiz !== undefined)
                    rows.push(row)
            }
            return rows
        }
        function cardsShownFor(title) { return cardRows().filter(row => row.title === title).length }
        function shownCards() { return cardRows().map(row => findChild(row, "downloadButton")) }

        // The teacher picks a folder in the open dialog.
        function chooseFolder(url) {
            const dialog = findChild(screen(), "quizPaperFolderPicker").dialog
            tryCompare(dialog, "visible", true)
            dialog.selectedFolder = url
            dialog.accept()
            tryCompare(dialog, "visible", false)
        }

        function notifications() { return notificationTexts(shell) }

        // Every text of the list, its cards and its dialogs reaches a screen reader.
        function test_everyTextIsRead() {
            openList()
            tryCompare(controller(), "state", ViewState.Content, 5000)
            controller().expandAll()
            wait(300)
            compare(unreadTexts(screen()), [])
        }

        function test_loading() {
            TestBackend.enqueue("GET", "/teacher/quizzes", 200, '{"success":true,"data":[]}', 1500)
            openList()
            compare(visibleState(), "quizListLoading")
            verify(!headerButtonsShown())
            tryCompare(test, "stateNow", "quizListEmpty", 5000)
        }
        readonly property string stateNow: shell && screen() ? visibleState() : ""

        function test_error() {
            TestBackend.enqueue("GET", "/teacher/quizzes", 500, "<html>down</html>")
            openList()
            tryCompare(test, "stateNow", "quizListError", 5000)
            compare(findChild(screen(), "quizListErrorText").text, "Server error (Code: 500)")
            verify(!headerButtonsShown())
            // Retry loads again, and this time the list comes.
            click(findChild(screen(), "retryButton"))
            tryCompare(test, "stateNow", "quizGroupList", 5000)
            verify(headerButtonsShown())
            compare(TestBackend.requestCount("GET", "/teacher/quizzes"), 2)
        }

        function test_empty() {
            TestBackend.enqueue("GET", "/teacher/quizzes", 200, '{"success":true,"data":[]}')
            openList()
            tryCompare(test, "stateNow", "quizListEmpty", 5000)
            verify(!headerButtonsShown())
        }

        function test_groupsOpenAndClose() {
            openList()
            tryCompare(test, "stateNow", "quizGroupList", 5000)
            verify(headerButtonsShown())
            compare(controller().groupCount, 6)
            // Only the first group is open, showing its one card.
            compare(controller().expandedClasses, ["Class 8 C"])
            tryVerify(() => cardsShownFor("Class 8 C") > 0)
            compare(shownCards().length, 1)
            verify(cardsShownFor("Class 9 A") === 0)

            // A header toggles its group.
            click(findChild(screen(), "classHeader-Class 9 A"))
            compare(controller().expandedClasses, ["Class 8 C", "Class 9 A"])
            tryVerify(() => cardsShownFor("Class 9 A") > 0)
            click(findChild(screen(), "classHeader-Class 8 C"))
            compare(controller().expandedClasses, ["Class 9 A"])
            tryVerify(() => cardsShownFor("Class 8 C") === 0)

            click(findChild(screen(), "collapseAllButton"))
            compare(controller().expandedClasses, [])
            tryVerify(() => shownCards().length === 0)

            click(findChild(screen(), "expandAllButton"))
            compare(controller().expandedClasses.length, 6)

            // A refresh opens only the first group again.
            click(findChild(screen(), "refreshButton"))
            tryCompare(test, "stateNow", "quizGroupList", 5000)
            tryVerify(() => controller().expandedClasses.length === 1)
            compare(controller().expandedClasses, ["Class 8 C"])
        }

        // Tab goes through the rows in the order they are drawn, whichever group was opened first,
        // and Shift+Tab comes back the same way.
        function test_tabFollowsReadingOrder() {
            openList()
            tryCompare(test, "stateNow", "quizGroupList", 5000)
            const list = findChild(screen(), "quizGroupList")
            click(findChild(screen(), "collapseAllButton"))
            for (const title of ["Class 10 B", "Class 10 A"])
                click(findChild(screen(), "classHeader-" + title))
            compare(controller().expandedClasses, ["Class 10 A", "Class 10 B"])
            findChild(screen(), "classHeader-Class 8 C").forceActiveFocus(Qt.TabFocusReason)
            // The focused control, named with its card (rows out of sight are gone, so no item is kept).
            const stop = () => {
                let item = root.Window.activeFocusItem
                const name = item.objectName
                while (item && !item.objectName.startsWith("quizCard-") && !item.objectName.startsWith("classHeader-"))
                    item = item.parent
                return item === root.Window.activeFocusItem ? name : item.objectName + "/" + name
            }
            const place = () => root.Window.activeFocusItem.mapToItem(list.contentItem, 0, 0)
            const stops = [stop()]
            let before = place()
            // Six headers and the four actions of each of the eleven cards of the two open groups.
            for (let i = 1; i < 6 + 11 * 4; ++i) {
                keyClick(Qt.Key_Tab)
                verify(root.Window.activeFocusItem !== null, `Tab ${i} left the focus nowhere`)
                const here = place()
                verify(here.y > before.y + 1 || (Math.abs(here.y - before.y) < 8 && here.x > before.x),
                       `Tab ${i} went back up to ${stop()}`)
                stops.push(stop())
                before = here
            }
            compare(new Set(stops).size, stops.length)
            compare(stops.filter(name => name.startsWith("classHeader-")).length, 6)
            for (let i = stops.length - 2; i >= 0; --i) {
                keyClick(Qt.Key_Backtab)
                compare(stop(), stops[i], `Shift+Tab ${i}`)
            }
        }

        function test_cardShowsTheQuiz() {
            openList()
            tryCompare(test, "stateNow", "quizGroupList", 5000)
            const card = findChild(screen(), "quizCard-2114")
            verify(card)
            compare(findChild(card, "quizSizeChip").text, "Quiz : 10")
            compare(findChild(card, "quizIdText").text, "ID: 2114")
            verify(/^\d{1,2} [A-Z][a-z]{2}, \d{4}$/.test(findChild(card, "createdDate").text))
            // The width follows the window's: (1200 - 88) / 1.4.
            fuzzyCompare(card.width, (1200 - 88) / 1.4, 0.01)
            // Under the pointer the border turns brand red and thicker.
            verify(!card.hovered)
            mouseMove(card, 10, 10)
            tryCompare(card, "hovered", true)
            compare(card.border.width, 2)
        }

        function test_everyDownloadIsBusyWhileOneRuns() {
            TestBackend.enqueue("GET", "/teacher/quiz/2114/details", 403, '{"success":false,"message":"No"}', 800)
            openList()
            tryCompare(test, "stateNow", "quizGroupList", 5000)
            click(findChild(screen(), "expandAllButton"))
            tryVerify(() => shownCards().length > 1)
            const first = findChild(findChild(screen(), "quizCard-2114"), "downloadButton")
            click(first)
            verify(controller().isDownloading)
            const picker = findChild(screen(), "quizPaperFolderPicker").picker
            verify(picker.waiting)
            compare(picker.title, "Select folder to save Quiz PDF")
            for (const button of shownCards()) {
                verify(button.busy)
                verify(findChild(button, "busySpinner").visible)
            }
            // The other actions still work meanwhile.
            verify(!findChild(findChild(screen(), "quizCard-2114"), "resultsButton").busy)

            chooseFolder("file:///proc/orvanta-no-folder")
            verify(!picker.waiting)
            verify(controller().isDownloading)
            for (const button of shownCards())
                verify(button.busy)
            // A busy button ignores taps: no second question.
            click(shownCards()[1])
            verify(!picker.waiting)
            tryVerify(() => !controller().isDownloading, 5000)
            for (const button of shownCards())
                verify(!button.busy)
            tryCompare(test, "shownMessages", "PDF Generation Failed | Failed to generate PDF. Please try again.", 2000)
            compare(TestBackend.requestCount("GET", "/teacher/quiz/2114/details"), 1)
        }
        readonly property string shownMessages: shell ? notifications().join("\n") : ""

        function test_cancelledFolderDialog() {
            openList()
            tryCompare(test, "stateNow", "quizGroupList", 5000)
            click(findChild(findChild(screen(), "quizCard-2114"), "downloadButton"))
            const pickerDialog = findChild(screen(), "quizPaperFolderPicker").dialog
            tryCompare(pickerDialog, "visible", true)
            pickerDialog.reject()
            tryVerify(() => !controller().isDownloading)
            tryCompare(test, "shownMessages", "Cancelled | PDF download cancelled", 2000)
            compare(TestBackend.requestCount("GET", "/teacher/quiz/2114/details"), 0)
        }

        function test_leavingWhileDownloading() {
            TestBackend.enqueue("GET", "/teacher/quiz/2114/details", 403, "{}", 500)
            openList()
            tryCompare(test, "stateNow", "quizGroupList", 5000)
            click(findChild(findChild(screen(), "quizCard-2114"), "downloadButton"))
            chooseFolder("file:///proc/orvanta-no-folder")
            click(findChild(shell, "entry-submissions-log"))
            tryVerify(() => screen() === null)
            wait(900)
            compare(notifications(), [])
        }

        function test_resultsGoToTheDashboard() {
            openList()
            tryCompare(test, "stateNow", "quizGroupList", 5000)
            click(findChild(findChild(screen(), "quizCard-2114"), "resultsButton"))
            const dashboard = findChild(shell, "teacherDashboard").controller
            compare(dashboard.screenKey, "quiz-results-details")
            compare(dashboard.quizData.quizId, 2114)
            compare(dashboard.quizData.className, "Class 8 C")
            compare(dashboard.quizData.quizSize, 10)
            compare(dashboard.quizData.quizTitle, dashboard.quizData.subjectName)
            verify(dashboard.quizData.topics.length > 0)
        }

        function test_reviewOpensOverTheWindow() {
            openList()
            tryCompare(test, "stateNow", "quizGroupList", 5000)
            click(findChild(findChild(screen(), "quizCard-2114"), "reviewButton"))
            const page = findChild(screen(), "quizReviewPage")
            tryCompare(page, "opened", true)
            compare(page.width, root.width)
            compare(page.height, root.height)
            tryVerify(() => findChild(page.contentItem, "quizReviewScreen") !== null)
            const review = findChild(page.contentItem, "quizReviewScreen")
            compare(review.quizId, 2114)
            click(findChild(review, "quizReviewBack"))
            tryCompare(page, "visible", false)
            // Back on the list, as it was.
            compare(findChild(shell, "teacherDashboard").controller.screenKey, "quiz-results")
            compare(test.stateNow, "quizGroupList")
        }
    }
}
