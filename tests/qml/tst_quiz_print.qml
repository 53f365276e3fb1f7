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

        name: "QuizPrint"

        property var shell
        readonly property string shownMessages: shell ? notificationTexts(shell).join("\n") : ""

        function init() {
            TestBackend.resetAll()
            shell = createTemporaryObject(shellComponent, root)
            signIn(shell)
            click(findChild(shell, "entry-quiz-results"))
            tryVerify(() => screen() !== null)
            tryVerify(() => findChild(screen(), "quizGroupList").visible && findChild(screen(), "quizCard-2114") !== null, 5000)
        }

        function screen() { return findChild(shell, "quizListScreen") }
        function controller() { return screen().controller }
        function dialog() { return findChild(screen(), "quizPrintDialog") }
        function part(name) { return findChild(dialog().contentItem, name) }
        function printButton() { return findChild(findChild(screen(), "quizCard-2114"), "printButton") }
        function focused() { return root.Window.activeFocusItem }

        function openByKeyboard() {
            printButton().forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            tryCompare(dialog(), "opened", true)
        }

        function test_printSetsByKeyboard() {
            const button = printButton()
            const subject = findChild(screen(), "quizCard-2114").quiz.title
            compare(button.caption, "Print…")
            compare(TestBackend.accessible(button).description, "Print sets for " + subject + ", Class 8 C, quiz 2114")

            openByKeyboard()
            compare(part("printDialogQuiz").text, subject + ", Class 8 C, quiz 2114")
            // The keyboard starts on the number of sets; Right moves the choice.
            compare(focused(), part("printSets-1"))
            verify(!part("printOneFile").enabled)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right)
            compare(controller().printSets, 3)
            compare(focused(), part("printSets-3"))
            const sets = TestBackend.accessible(part("printSets-3"))
            verify(sets.checked)
            compare(sets.role, Accessible.RadioButton)
            compare(sets.name, "3")
            // Each row of choices is a group named by its label.
            for (const [choice, label] of [["printSets-3", "Number of sets"], ["printTeacherCopy", "Copy"],
                                           ["printOneFile", "Files"]]) {
                const group = TestBackend.accessible(part(choice).parent)
                compare(group.role, Accessible.Grouping, choice)
                compare(group.name, label, choice)
            }
            // One stop per group: Tab goes on to the kind of copy, Right picks the student copy.
            keyClick(Qt.Key_Tab)
            compare(focused(), part("printTeacherCopy"))
            keyClick(Qt.Key_Right)
            verify(controller().printStudentCopy)
            compare(focused(), part("printStudentCopy"))
            compare(part("printCopyHint").text, "No answers: a line for name, roll number and date instead.")
            keyClick(Qt.Key_Tab)
            compare(focused(), part("printOneFile"))
            verify(focused().visualFocus)
            keyClick(Qt.Key_Tab)
            compare(focused(), part("printCancel"))
            keyClick(Qt.Key_Tab)
            compare(focused(), part("printConfirm"))
            compare(part("printSummary").text, "3 sets (A–C), student copy, in one PDF.")
            keyClick(Qt.Key_Return)

            // Then the folder, as for Download.
            tryCompare(dialog(), "visible", false)
            const picker = findChild(screen(), "quizPaperFolderPicker")
            tryCompare(picker.dialog, "visible", true)
            compare(picker.picker.title, "Select folder to save Quiz PDF")
            verify(printButton().busy)
            verify(findChild(findChild(screen(), "quizCard-2114"), "downloadButton").busy)
            picker.dialog.selectedFolder = "file://" + TestBackend.exportFolder()
            picker.dialog.accept()
            tryVerify(() => !controller().isDownloading, 20000)
            const files = TestBackend.filesIn(TestBackend.exportFolder())
            compare(files.length, 1)
            verify(files[0].startsWith("Quiz_" + subject.replace(/ /g, "_") + "_Class_8_C_Sets_A-C_"), files[0])
            verify(/_\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.pdf$/.test(files[0]), files[0])
            tryCompare(test, "shownMessages", "PDF Downloaded | Quiz PDF saved successfully: " + files[0], 2000)
            compare(TestBackend.preference("print_sets_choice"), '{"sets":3,"copy":"student","one_file":true}')
        }

        function test_theLastChoiceComesBack() {
            TestBackend.setPreference("print_sets_choice", '{"sets":4,"copy":"student","one_file":false}')
            click(printButton())
            tryCompare(dialog(), "opened", true)
            // Chosen, and reported checked, from the first frame.
            for (const name of ["printSets-4", "printStudentCopy", "printFilePerSet"]) {
                verify(part(name).selected, name)
                verify(TestBackend.accessible(part(name)).checked, name)
            }
            verify(!part("printOneFile").selected)
            verify(!TestBackend.accessible(part("printOneFile")).checked)
            compare(part("printSummary").text, "4 sets (A–D), student copy, 4 PDF files.")
            // Escape cancels: no folder question, nothing written, nothing said.
            keyClick(Qt.Key_Escape)
            tryCompare(dialog(), "visible", false)
            verify(!controller().printDialogOpen)
            // The keyboard is back on the card's Print…, with its ring: Escape is a key.
            compare(focused(), printButton())
            verify(printButton().visualFocus)
            verify(!findChild(screen(), "quizPaperFolderPicker").picker.waiting)
            compare(TestBackend.filesIn(TestBackend.exportFolder()), [])
            compare(notificationTexts(shell), [])
        }

        function test_aBadStoredChoiceGivesTheDefaults() {
            TestBackend.setPreference("print_sets_choice", '{"sets":9,"copy":"student","one_file":false}')
            openByKeyboard()
            verify(part("printSets-1").selected)
            verify(part("printTeacherCopy").selected)
            verify(!part("printFilePerSet").enabled)
            compare(part("printSummary").text, "1 set (A), teacher copy, in one PDF.")
            // Cancel by its button: the choice stays as it was stored.
            click(part("printSets-2"))
            click(part("printCancel"))
            tryCompare(dialog(), "visible", false)
            compare(TestBackend.preference("print_sets_choice"), '{"sets":9,"copy":"student","one_file":false}')
        }

        function test_cancelledFolderAfterTheDialog() {
            click(printButton())
            tryCompare(dialog(), "opened", true)
            click(part("printConfirm"))
            const picker = findChild(screen(), "quizPaperFolderPicker")
            tryCompare(picker.dialog, "visible", true)
            picker.dialog.reject()
            tryVerify(() => !controller().isDownloading)
            tryCompare(test, "shownMessages", "Cancelled | PDF download cancelled", 2000)
            compare(TestBackend.requestCount("GET", "/teacher/quiz/2114/details"), 0)
        }

        function test_atLargeBoldText() {
            TestBackend.setAccessibility(1.5, true)
            // The shell starts again from the login screen; the old dashboard goes first.
            tryVerify(() => findChild(shell, "teacherDashboard") === null)
            signIn(shell)
            click(findChild(shell, "entry-quiz-results"))
            tryVerify(() => screen() !== null && findChild(screen(), "quizCard-2114") !== null, 5000)
            tryVerify(() => printButton() !== null && printButton().visible && printButton().width > 0, 5000)
            openByKeyboard()
            // The whole dialog stays inside the window, every choice readable.
            verify(dialog().width <= root.width)
            verify(dialog().height <= root.height)
            for (const name of ["printSets-6", "printStudentCopy", "printFilePerSet", "printConfirm"]) {
                const item = part(name)
                verify(item.width >= item.implicitWidth - 1, name)
            }
        }
    }
}
