import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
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
    Component {
        id: pickerComponent
        FixedFilePicker {}
    }

    ScreenTestCase {
        id: test

        name: "QuestionImport"

        property var shell

        // A header, a Punjabi row, a true/false row and a row without its second option (row 4).
        readonly property string sheet: "question,OPTION 1,Option 2,Option 3,Option 4,Type\r\n"
            + "ਖ਼ਾਲਸਾ ਕਿਸ ਨੇ ਸਾਜਿਆ?,ਗੁਰੂ ਗੋਬਿੰਦ ਸਿੰਘ ਜੀ,ਗੁਰੂ ਨਾਨਕ ਦੇਵ ਜੀ,ਗੁਰੂ ਅਰਜਨ ਦੇਵ ਜੀ,ਗੁਰੂ ਤੇਗ ਬਹਾਦਰ ਜੀ,MCQ\r\n"
            + "\"The sun rises in the east, doesn't it?\",True,False,,,TF\r\n"
            + "Missing option,A,,C,D,MCQ\r\n"

        function init() {
            TestBackend.resetAll()
            shell = createTemporaryObject(shellComponent, root)
            signIn(shell)
        }

        function screen() { return findChild(shell, "submitQuestionsScreen") }
        function controller() { return screen().controller }
        function item(name) { return findChild(screen(), name) }
        function summary() { return findChild(item("importActions"), "importSummaryDialog") }
        function inDialog(name) { return findChild(summary().contentItem, name) }

        // Class 10, Mathematics, Real Numbers in Punjabi, entering questions.
        function enterQuestions() {
            click(findChild(shell, "entry-submit-questions"))
            tryVerify(() => screen() !== null)
            tryVerify(() => !TopicsController.isLoading && TopicsController.availableClasses.length > 0, 5000)
            const c = controller()
            c.acknowledgeGuidelines()
            c.onClassSelected("10")
            c.onSubjectSelected("Mathematics", null)
            c.onTopicSelected({ id: 10101 })
            c.selectLanguage("ਪੰਜਾਬੀ")
            c.proceed()
            tryVerify(() => item("questionEntryWidget") !== null && item("importButton").visible)
            // The bar is laid out at the next frame: the buttons at its right end.
            waitForRendering(screen())
            tryVerify(() => item("importButton").mapToItem(screen(), 0, 0).x > screen().width / 2)
            // The screen has settled its focus on the form (where it would move it from the bar).
            tryVerify(() => item("questionTextFieldInput") !== null && item("questionTextFieldInput").activeFocus)
        }

        function picker(properties) {
            const fake = createTemporaryObject(pickerComponent, root, properties)
            screen().importer.filePicker = fake
            return fake
        }

        function test_importAppendsRowsAndListsTheRejectedOne() {
            enterQuestions()
            const form = item("questionEntryWidget").form
            form.questionText = "Typed first"
            form.option1 = "1"; form.option2 = "2"; form.option3 = "3"; form.option4 = "4"
            verify(form.saveOrUpdateQuestion())
            const fake = picker({ content: sheet })

            click(item("importButton"))
            tryCompare(summary(), "opened", true)
            compare(fake.asked, 1)
            compare(controller().questionCount, 3)
            const batch = controller().batch
            compare(batch.data(batch.index(0, 0), 258), "Typed first")
            compare(batch.data(batch.index(1, 0), 258), "ਖ਼ਾਲਸਾ ਕਿਸ ਨੇ ਸਾਜਿਆ?")
            compare(batch.data(batch.index(2, 0), 259), "T/F")
            compare(inDialog("importAddedText").text, "2 questions added to the list. Review them before submitting.")
            compare(inDialog("importRejectedTitle").text, "1 row not added:")
            const list = inDialog("importRejectedList")
            compare(list.count, 1)
            tryVerify(() => list.itemAtIndex(0) !== null)
            const rejected = list.itemAtIndex(0)
            compare(rejected.rowLabel, "Row 4")
            compare(rejected.reason, "Please enter option 2")
            compare(TestBackend.accessible(rejected).name, "Row 4: Please enter option 2")
            compare(TestBackend.accessible(inDialog("importSummaryClose")).name, "Close")
            // Closed from the keyboard: "Close" has the focus.
            tryVerify(() => inDialog("importSummaryClose").activeFocus)
            keyClick(Qt.Key_Escape)
            tryCompare(summary(), "visible", false)
            // The focus is back on the button, without its ring: it was pressed by pointer.
            const importButton = item("importButton")
            verify(importButton.activeFocus)
            verify(!importButton.visualFocus)

            // The same file again from the keyboard: Space on "Import…", Enter on "Close". Its
            // questions are in the list already: skipped, and listed as duplicates.
            item("saveTemplateButton").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Backtab)
            verify(importButton.visualFocus)
            keyClick(Qt.Key_Space)
            tryCompare(summary(), "opened", true)
            compare(controller().questionCount, 3)
            compare(inDialog("importAddedText").text, "No questions were added.")
            compare(inDialog("importRejectedTitle").text, "3 rows not added:")
            compare(list.count, 3)
            const spoken = []
            for (let i = 0; i < 3; ++i) {
                tryVerify(() => list.itemAtIndex(i) !== null)
                spoken.push(list.itemAtIndex(i).spoken)
            }
            compare(spoken, ["Row 2: Duplicate of question 2 in the list", "Row 3: Duplicate of question 3 in the list",
                             "Row 4: Please enter option 2"])
            tryVerify(() => inDialog("importSummaryClose").activeFocus)
            keyClick(Qt.Key_Return)
            tryCompare(summary(), "visible", false)
            verify(importButton.visualFocus)
        }

        // Ten rows from a spreadsheet, then submitted as typed ones are: the server gets them as
        // they were in the file.
        function test_tenImportedQuestionsAreSubmitted() {
            enterQuestions()
            let rows = "question,option 1,option 2,option 3,option 4,type\r\n"
            for (let i = 1; i <= 10; ++i)
                rows += "ਸਵਾਲ " + i + ",ਸਹੀ " + i + ",ਗਲਤ a,ਗਲਤ b,ਗਲਤ c,MCQ\r\n"
            picker({ content: rows })
            click(item("importButton"))
            tryCompare(summary(), "opened", true)
            compare(inDialog("importAddedText").text, "10 questions added to the list. Review them before submitting.")
            keyClick(Qt.Key_Return)
            tryCompare(summary(), "visible", false)
            compare(controller().questionCount, 10)

            const submit = item("submitQuestionsButton")
            tryVerify(() => submit.enabled)
            click(submit)
            const dialog = findChild(screen(), "submissionConfirmationDialog")
            tryCompare(dialog, "opened", true)
            click(findChild(dialog.contentItem, "submissionConfirmationConfirm"))
            tryVerify(() => TestBackend.requestCount("POST", "/teacher/question-submissions") === 1, 5000)
            const body = JSON.parse(TestBackend.lastRequestBody("POST", "/teacher/question-submissions"))
            compare(body.questions.length, 10)
            compare(JSON.stringify(body.questions[9]), JSON.stringify({
                question: "ਸਵਾਲ 10", option1: "ਸਹੀ 10", option2: "ਗਲਤ a", option3: "ਗਲਤ b", option4: "ਗਲਤ c" }))
        }

        // "Import…" has no spinner while the template's folder is asked for; neither button takes a
        // press meanwhile.
        function test_templateChooserLeavesImportStill() {
            enterQuestions()
            const importButton = item("importButton")
            const templateButton = item("saveTemplateButton")
            click(templateButton)
            const picker = findChild(item("importActions"), "templateFolderPicker")
            tryCompare(picker.dialog, "visible", true)
            verify(screen().importer.savingTemplate)
            verify(!importButton.busy)
            verify(!importButton.enabled)
            verify(!templateButton.busy)
            picker.dialog.close()
            tryVerify(() => !screen().importer.busy)
            verify(importButton.enabled)
            verify(!importButton.busy)
        }

        function test_refusedOrCancelledImportAddsNothing_data() {
            return [
                { tag: "empty file", content: "", cancel: false, note: "Import Failed | The file is empty." },
                { tag: "one column", content: "Question|A|B\nWhat?|Yes|No\n", cancel: false,
                  note: "Import Failed | Could not tell the columns apart: save as CSV with commas, or as .xlsx" },
                { tag: "text named .xlsx", content: "Question,A\n", cancel: false, fileName: "q.xlsx",
                  note: "Import Failed | This file is not a spreadsheet. Choose an .xlsx or .csv file." },
                { tag: "cancelled", content: sheet, cancel: true, note: "" },
            ]
        }

        function test_refusedOrCancelledImportAddsNothing(data) {
            enterQuestions()
            const fake = picker({ content: data.content, cancel: data.cancel,
                                  fileName: data.fileName || "questions.csv" })
            click(item("importButton"))
            tryCompare(fake, "asked", 1)
            tryVerify(() => !screen().importer.busy)
            wait(50)
            verify(!summary().visible)
            compare(controller().questionCount, 0)
            compare(notificationTexts(shell), data.note ? [data.note] : [])
        }
    }
}
