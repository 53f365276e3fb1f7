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
            compare(controller().printForm.sets, 3)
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
            verify(controller().printForm.studentCopy)
            compare(focused(), part("printStudentCopy"))
            compare(part("printCopyHint").text, "No answers: a line for name, roll number and date instead.")
            keyClick(Qt.Key_Tab)
            compare(focused(), part("printOneFile"))
            verify(focused().visualFocus)
            keyClick(Qt.Key_Tab)
            compare(focused(), part("printReprint"))
            compare(TestBackend.accessible(focused()).name, "Reprint from code…")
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
            // The student copies, then the keys of the same sets.
            const files = TestBackend.filesIn(TestBackend.exportFolder())
            compare(files.length, 2)
            const stem = "Quiz_" + subject.replace(/ /g, "_") + "_Class_8_C_Sets_A-C_"
            verify(files[0].startsWith(stem) && !files[0].startsWith(stem + "Keys"), files[0])
            verify(files[1].startsWith(stem + "Keys_"), files[1])
            for (const file of files)
                verify(/_\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.pdf$/.test(file), file)
            tryCompare(test, "shownMessages", "PDF Downloaded | Quiz PDFs saved successfully: " + files.join(", "), 2000)
            const code = TestBackend.printCodeIn(TestBackend.exportFolder() + "/" + files[0])
            verify(/^[0-9A-Z]{4}-[0-9A-Z]{4}$/.test(code), code)
            compare(TestBackend.printCodeIn(TestBackend.exportFolder() + "/" + files[1]), code)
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
            verify(!controller().printForm.dialogOpen)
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

        function reprintDialog() { return findChild(screen(), "quizReprintDialog") }
        function reprintPart(name) { return findChild(reprintDialog().contentItem, name) }

        // Two sets of student copies printed by the pointer; gives the written files.
        function printStudentSets() {
            click(printButton())
            tryCompare(dialog(), "opened", true)
            click(part("printSets-2"))
            click(part("printStudentCopy"))
            click(part("printConfirm"))
            const picker = findChild(screen(), "quizPaperFolderPicker")
            tryCompare(picker.dialog, "visible", true)
            picker.dialog.selectedFolder = "file://" + TestBackend.exportFolder()
            picker.dialog.accept()
            tryVerify(() => !controller().isDownloading, 20000)
            const files = TestBackend.filesIn(TestBackend.exportFolder())
            compare(files.length, 2)
            TestBackend.clearNotifications()
            return files
        }

        function openReprintByKeyboard() {
            openByKeyboard()
            part("printReprint").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            tryCompare(reprintDialog(), "opened", true)
            verify(!dialog().visible)
            compare(focused(), reprintPart("reprintCodeField"))
        }

        function typeText(text) {
            for (const c of text)
                keyClick(c)
        }

        function test_reprintKeysByKeyboard() {
            const files = printStudentSets()
            const code = TestBackend.printCodeIn(TestBackend.exportFolder() + "/" + files[0])
            verify(code.length === 9, code)

            openReprintByKeyboard()
            const field = TestBackend.accessible(reprintPart("reprintCodeField"))
            compare(field.role, Accessible.EditableText)
            compare(field.name, "Print code")
            // Typed as a teacher might: lower case, a space for the hyphen.
            typeText(code.toLowerCase().replace("-", " "))
            // One stop for the choice: Right picks the keys.
            keyClick(Qt.Key_Tab)
            compare(focused(), reprintPart("reprintTeacherCopy"))
            verify(focused().visualFocus)
            keyClick(Qt.Key_Right)
            compare(focused(), reprintPart("reprintKeys"))
            verify(controller().printForm.keys)
            const keys = TestBackend.accessible(reprintPart("reprintKeys"))
            compare(keys.role, Accessible.RadioButton)
            verify(keys.checked)
            const group = TestBackend.accessible(reprintPart("reprintKeys").parent)
            compare(group.role, Accessible.Grouping)
            compare(group.name, "Reprint")
            compare(reprintPart("reprintHint").text, "The answer key of every set of that print, in one PDF.")
            keyClick(Qt.Key_Tab)
            compare(focused(), reprintPart("reprintCancel"))
            keyClick(Qt.Key_Tab)
            compare(focused(), reprintPart("reprintConfirm"))
            keyClick(Qt.Key_Return)

            // The code holds: the form closes and the folder is asked for.
            tryCompare(reprintDialog(), "visible", false, 10000)
            const picker = findChild(screen(), "quizPaperFolderPicker")
            tryCompare(picker.dialog, "visible", true)
            const again = TestBackend.makeFolders(["again"]) + "/again"
            picker.dialog.selectedFolder = "file://" + again
            picker.dialog.accept()
            tryVerify(() => !controller().isDownloading, 20000)
            const written = TestBackend.filesIn(again)
            compare(written.length, 1)
            verify(written[0].includes("_Class_8_C_Sets_A-B_Keys_"), written[0])
            compare(TestBackend.printCodeIn(again + "/" + written[0]), code)
            tryCompare(test, "shownMessages", "PDF Downloaded | Quiz PDF saved successfully: " + written[0], 2000)
        }

        function test_reprintRefusesBadCodes() {
            const files = printStudentSets()
            const code = TestBackend.printCodeIn(TestBackend.exportFolder() + "/" + files[0])
            // The same code with its last character changed: not a print of this quiz as it is now.
            const last = code.charAt(8)
            const other = code.slice(0, 8) + (last === "7" ? "8" : "7")
            const changed = "This quiz has changed since that print. If the code is typed as printed, print new sets."
            const cases = [["abc", "A print code has 8 characters; this one has 3.", 0],
                           ["ABCD-EFGU", "\u201CU\u201D cannot be in a print code: it has only digits and the letters A to Z without U.", 0],
                           [other, changed, 1]]
            openReprintByKeyboard()
            for (const [typed, words, requests] of cases) {
                const before = TestBackend.requestCount("GET", "/teacher/quiz/2114/details")
                reprintPart("reprintCodeField").selectAll()
                typeText(typed)
                keyClick(Qt.Key_Return)
                tryCompare(reprintPart("reprintError"), "message", words, 10000, typed)
                verify(!controller().printForm.checking)
                compare(TestBackend.requestCount("GET", "/teacher/quiz/2114/details") - before, requests, typed)
                // Said as an alert and with the field; the keyboard is back in the field, the text kept.
                compare(TestBackend.accessible(reprintPart("reprintError")).role, Accessible.AlertMessage)
                compare(TestBackend.accessible(reprintPart("reprintCodeField")).description, words)
                tryCompare(reprintDialog(), "opened", true)
                tryVerify(() => focused() === reprintPart("reprintCodeField"))
                compare(reprintPart("reprintCodeField").text, typed)
            }
            // No folder was asked, nothing more written, nothing said.
            verify(!findChild(screen(), "quizPaperFolderPicker").picker.waiting)
            compare(TestBackend.filesIn(TestBackend.exportFolder()), files)
            compare(notificationTexts(shell), [])
            // Typing again clears the words; Escape closes the form and gives the keyboard back.
            keyClick(Qt.Key_Backspace)
            compare(reprintPart("reprintError").message, "")
            keyClick(Qt.Key_Escape)
            tryCompare(reprintDialog(), "visible", false)
            verify(!controller().printForm.reprintOpen && !controller().printForm.dialogOpen)
            tryVerify(() => focused() === printButton())
            verify(printButton().visualFocus)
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
