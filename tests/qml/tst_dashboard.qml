import QtQuick
import QtQuick.Layouts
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
        name: "Dashboard"

        property var shell


        function init() {
            TestBackend.resetAll()
            shell = createTemporaryObject(shellComponent, root)
            tryVerify(() => findChild(shell, "teacherLogin") !== null)
            const form = findChild(shell, "teacherLogin").form
            form.email = "demo.teacher@orvanta.test"
            form.password = "orvanta123"
            form.submitLogin()
            tryVerify(() => findChild(shell, "teacherDashboard") !== null, 5000)
            // Cards from earlier logins would cover the sidebar.
            TestBackend.clearNotifications()
        }

        function controller() { return findChild(shell, "teacherDashboard").controller }
        function entry(key) { return findChild(shell, "entry-" + key) }
        function content() { return findChild(shell, "sectionContent").item }

        function test_everyTextIsRead_data() {
            return [
                { tag: "submissions log", open: () => {} },
                { tag: "logout dialog", open: () => findChild(shell, "logoutDialog").open() },
                { tag: "exit dialog", open: () => findChild(shell, "exitDialog").open() },
                { tag: "accessibility", open: () => findChild(shell, "accessibilityPopup").open() },
            ]
        }

        function test_everyTextIsRead(data) {
            tryVerify(() => controller().currentSection.length > 0)
            data.open()
            wait(300)
            compare(unreadTexts(shell), [])
        }

        function test_teacherBlock() {
            compare(findChild(shell, "teacherName").text, "Harpreet Kaur Sandhu")
            verify(findChild(shell, "teacherSchool").text.length > 0)
            verify(/^v\d+\.\d+\.\d+$/.test(findChild(shell, "versionText").text))
        }

        // The contributions line is whole where there is room, and wraps where there is not.
        function test_contributionsLineIsNeverCut() {
            const line = findChild(shell, "contributionsLine")
            const caption = findChild(shell, "contributionsCaption")
            const count = findChild(shell, "questionContributions")
            compare(count.text, "775")
            verify(!caption.truncated && !count.truncated)
            compare(caption.y, count.y)
            line.Layout.maximumWidth = caption.implicitWidth * 0.6
            tryVerify(() => count.y > caption.y)
            verify(caption.lineCount > 1)
            verify(!caption.truncated && !count.truncated)
            verify(line.height >= count.y + count.height)
        }

        function test_sidebarSelection_data() {
            return [
                { tag: "submissions log", key: "submissions-log" },
                { tag: "submit questions", key: "submit-questions" },
                { tag: "setup quiz", key: "setup-quiz" },
                { tag: "my quizzes", key: "quiz-results" },
            ]
        }

        function test_sidebarSelection(data) {
            click(entry(data.key))
            compare(controller().currentSection, data.key)
            compare(controller().screenKey, data.key)
            verify(content() !== null)
            for (const other of ["submissions-log", "submit-questions", "setup-quiz", "quiz-results"])
                compare(entry(other).highlighted, other === data.key, other)
        }

        function test_selectingTheShownSectionKeepsItsScreen() {
            click(entry("setup-quiz"))
            const screen = content()
            click(entry("setup-quiz"))
            verify(content() === screen)
            click(entry("quiz-results"))
            verify(content() !== screen)
        }

        function test_resultsAndPerformanceNavigation() {
            click(entry("quiz-results"))
            const quiz = { quizId: 12, quizSize: 20, quizTitle: "Fractions", className: "6", subjectName: "Mathematics", topics: ["Fractions"] }
            controller().navigateToQuizResults(quiz)
            compare(controller().screenKey, "quiz-results-details")
            verify(entry("quiz-results").highlighted)

            controller().navigateToStudentPerformance({ studentId: "S-4", studentName: "Simran", className: "6" })
            compare(controller().screenKey, "student-performance")
            verify(entry("quiz-results").highlighted)
            compare(controller().quizData.quizId, 12)

            controller().navigateBackFromStudentPerformance()
            compare(controller().screenKey, "quiz-results-details")
            compare(controller().quizData.quizId, 12)
            compare(Object.keys(controller().studentData).length, 0)

            controller().navigateToQuizList()
            compare(controller().screenKey, "quiz-results")
            compare(Object.keys(controller().quizData).length, 0)

            // "My Quizzes" from the results always shows the list.
            controller().navigateToQuizResults(quiz)
            click(entry("quiz-results"))
            compare(controller().screenKey, "quiz-results")
        }

        // A quiz's results refused for an ended session: "Sign in again" comes back to the same
        // results for the same teacher, and to the submission logs for another.
        function test_signInAgainReturnsToTheSection_data() {
            return [
                { tag: "same teacher", email: "demo.teacher@orvanta.test", section: "quiz-results-details" },
                { tag: "another teacher", email: "blocked.teacher@orvanta.test", section: "submissions-log" },
            ]
        }
        function test_signInAgainReturnsToTheSection(data) {
            const quiz = { quizId: 2101, quizSize: 10, quizTitle: "Real Numbers", className: "10",
                           subjectName: "Mathematics", topics: ["Real Numbers"] }
            TestBackend.enqueue("GET", "/teacher/quiz/2101/results", 401, '{"success":false,"message":"Unauthenticated."}')
            controller().navigateToQuizResults(quiz)
            tryVerify(() => content() !== null && content().objectName === "quizResultDetailsScreen")
            const error = findChild(content(), "quizResultsError")
            tryVerify(() => error.visible, 5000)
            compare(findChild(content(), "quizResultsErrorText").text, "Server error (Code: 401)")
            verify(TestBackend.storedToken().length > 0)
            click(findChild(error, "signInAgainButton"))
            tryVerify(() => findChild(shell, "teacherLogin") !== null, 5000)
            compare(TestBackend.storedToken(), "")
            const login = findChild(shell, "teacherLogin")
            compare(login.form.email, "demo.teacher@orvanta.test")
            login.form.email = data.email
            login.form.password = "orvanta123"
            login.form.submitLogin()
            tryVerify(() => findChild(shell, "teacherDashboard") !== null, 5000)
            compare(controller().screenKey, data.section)
            if (data.section === "quiz-results-details") {
                compare(controller().quizData.quizId, 2101)
                verify(entry("quiz-results").highlighted)
                tryVerify(() => findChild(content(), "quizResultsError") !== null
                                && !findChild(content(), "quizResultsError").visible
                                && !findChild(content(), "quizResultsLoading").visible, 5000)
            }
            TestBackend.clearNotifications()
        }

        function test_logoutDialog_data() {
            return [
                { tag: "cancel", button: "logoutDialogCancel", loggedOut: false },
                { tag: "escape", button: "", loggedOut: false },
                { tag: "confirm", button: "logoutDialogConfirm", loggedOut: true },
            ]
        }

        function test_logoutDialog(data) {
            const dialog = findChild(shell, "logoutDialog")
            click(findChild(shell, "logoutEntry"))
            tryCompare(dialog, "opened", true)
            if (data.button)
                click(findChild(shell, data.button))
            else
                keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
            if (data.loggedOut) {
                tryVerify(() => findChild(shell, "teacherLogin") !== null, 5000)
                // The remembered credentials went with the session.
                compare(findChild(shell, "emailFieldInput").text, "")
                compare(findChild(shell, "passwordFieldInput").text, "")
                compare(TestBackend.storedToken(), "")
                compare(TestBackend.requestCount("POST", "/teacher/logout"), 1)
            } else {
                verify(findChild(shell, "teacherDashboard") !== null)
                verify(TestBackend.storedToken().length > 0)
            }
        }

        function test_exitDialogCancelKeepsEverything() {
            const dialog = findChild(shell, "exitDialog")
            click(findChild(shell, "exitButton"))
            tryCompare(dialog, "opened", true)
            click(findChild(shell, "exitDialogCancel"))
            tryCompare(dialog, "visible", false)
            verify(findChild(shell, "teacherDashboard") !== null)
        }

        function test_accessibleNames() {
            compare(findChild(shell, "logoutEntry").Accessible.name, "Logout")
            compare(findChild(shell, "accessibilityButton").Accessible.name, "Accessibility")
            compare(findChild(shell, "exitButton").Accessible.name, "Exit")
            compare(entry("quiz-results").Accessible.name, "My Quizzes")
        }

        // Signed in, the keyboard starts on the first section entry, its ring drawn; the entries
        // report which one is shown.
        function test_focusAfterSignIn() {
            const first = entry("submissions-log")
            tryVerify(() => first.activeFocus)
            verify(first.visualFocus)
            verify(TestBackend.accessible(first).checked)
            verify(!TestBackend.accessible(entry("setup-quiz")).checked)
        }

        // The credit above the entries is a link the keyboard reaches too, in reading order.
        function test_developerCreditByKeyboard() {
            const first = entry("submissions-log")
            tryVerify(() => first.activeFocus)
            keyClick(Qt.Key_Backtab)
            const mark = findChild(shell, "devCreditMark")
            verify(mark.activeFocus)
            verify(mark.visualFocus)
            compare(TestBackend.accessible(mark).name, "Developer credit")
            keyClick(Qt.Key_Tab)
            verify(first.activeFocus)
        }

        function test_keyboardSwitchesSections() {
            entry("setup-quiz").forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(controller().currentSection, "setup-quiz")
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Space)
            compare(controller().currentSection, "quiz-results")
        }
    }
}
