import QtQuick
import QtQuick.Templates as T
import QtTest
import Orvanta
import OrvantaTest

// The batch's list on the contribution screen: the questions a refused batch names, ticking several
// to delete them together, "Remove all", and an upload refused because the session has ended.
Item {
    id: root

    readonly property Item overlayItem: T.Overlay.overlay

    width: 1200
    height: 700

    Component {
        id: shellComponent
        AppShell { anchors.fill: parent }
    }

    ScreenTestCase {
        id: test

        name: "QuestionList"

        property var shell

        function click(item) {
            scrollIntoView(item)
            mouseMove(item)
            mouseClick(item)
        }

        function init() {
            TestBackend.resetAll()
            shell = createTemporaryObject(shellComponent, root)
            signIn(shell)
        }

        function screen() { return findChild(shell, "submitQuestionsScreen") }
        function controller() { return screen().controller }
        function item(name) { return findChild(screen(), name) }
        function form() { return item("questionEntryWidget").form }
        function overlay() { return root.overlayItem }
        function inDialog(dialog, name) { return findChild(dialog.contentItem, name) }
        function notifications() { return notificationTexts(shell) }
        function row(number) {
            let found = null
            tryVerify(() => (found = findChild(item("questionList"), "questionRow-" + number)) !== null)
            return found
        }

        // Class 10 Mathematics, Real Numbers, in English, with count questions added by the form.
        function enterQuestions(count) {
            click(findChild(shell, "entry-submit-questions"))
            tryVerify(() => screen() !== null)
            tryVerify(() => !TopicsController.isLoading && TopicsController.availableClasses.length > 0, 5000)
            click(item("continueButton"))
            tryVerify(() => item("classButton-10") !== null)
            click(item("classButton-10"))
            tryVerify(() => item("subjectDropdown").enabled)
            click(item("subjectDropdown"))
            tryVerify(() => findChild(overlay(), "subjectItem-Mathematics") !== null)
            click(findChild(overlay(), "subjectItem-Mathematics"))
            tryVerify(() => item("chapterDropdown").enabled)
            click(item("chapterDropdown"))
            tryVerify(() => findChild(overlay(), "chapterItem-10101") !== null)
            click(findChild(overlay(), "chapterItem-10101"))
            if (item("languageButton-English"))
                click(item("languageButton-English"))
            click(item("proceedButton"))
            tryVerify(() => item("questionEntryWidget") !== null && item("questionEntryWidget").visible)
            for (let i = 1; i <= count; ++i) {
                form().questionText = "Question " + i
                form().option1 = "Right " + i
                form().option2 = "Wrong " + i
                form().option3 = "Maybe " + i
                form().option4 = "Never " + i
                verify(form().saveOrUpdateQuestion())
            }
        }

        function submit() {
            click(item("submitQuestionsButton"))
            const dialog = findChild(screen(), "submissionConfirmationDialog")
            tryCompare(dialog, "opened", true)
            click(inDialog(dialog, "submissionConfirmationConfirm"))
            tryVerify(() => !controller().isSubmitting, 5000)
        }

        // The server names questions 14 and 16 (0-based 13 and 15): the list marks them, scrolls to the
        // first and says which need changes; the notice is the server's message, as before.
        function test_refusedQuestionsAreMarked() {
            enterQuestions(16)
            TestBackend.enqueue("POST", "/teacher/question-submissions", 422, JSON.stringify({
                message: "The options of a question must all be different. (and 1 more error)",
                errors: {
                    "questions.13.option2": ["The options of a question must all be different."],
                    "questions.15.question": ["The questions.15.question field is required."],
                    "topic_id": ["Kept for the notice."] } }))
            const list = item("questionList")
            list.positionViewAtBeginning()
            submit()
            tryVerify(() => notifications().length === 1)
            compare(notifications(), ["Error | The options of a question must all be different. (and 1 more error)"])

            const summary = item("marksSummary")
            tryVerify(() => summary.visible)
            compare(summary.message, "2 questions need changes: 14, 16")
            compare(TestBackend.accessible(summary).role, Accessible.AlertMessage)
            compare(row(14).problemLines, ["Option 2: The options of a question must all be different."])
            compare(row(16).problemLines, ["Question Text: The questions.15.question field is required."])
            verify(!row(15).marked)
            compare(TestBackend.accessible(row(14)).description,
                    "Needs changes. Option 2: The options of a question must all be different.")
            // The first marked question is in sight, whole (at the top, as far as the list goes).
            const inSight = () => {
                const top = row(14).mapToItem(list, 0, 0).y
                return top >= 0 && top + row(14).height <= list.height && (top < 1 || list.atYEnd)
            }
            tryVerify(inSight, 2000)

            // Question 14 corrected: its mark goes, the line names 16 alone.
            click(row(14))
            form().option2 = "Another answer"
            click(item("saveQuestionButton"))
            tryCompare(summary, "message", "1 question needs changes: 16")
            verify(!row(14).marked)
            verify(row(16).marked)
            // Question 16 deleted: nothing is left to change.
            click(findChild(row(16), "deleteQuestionButton"))
            const dialog = findChild(item("questionEntryWidget"), "deleteQuestionDialog")
            tryCompare(dialog, "opened", true)
            click(inDialog(dialog, "deleteQuestionDialogConfirm"))
            tryCompare(summary, "visible", false)
            compare(summary.message, "")
            compare(unreadTexts(screen()), [])
        }

        // Ticked by pointer and by keyboard, then deleted together after one question; Cancel keeps them.
        function test_tickedQuestionsAreDeletedTogether() {
            enterQuestions(5)
            const deleteTicked = item("deleteTickedButton")
            verify(!deleteTicked.enabled)
            click(findChild(row(2), "questionTick"))
            const tick4 = findChild(row(4), "questionTick")
            tick4.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            compare(controller().batch.selectedRows(), [1, 3])
            const spoken = TestBackend.accessible(tick4)
            compare(spoken.role, Accessible.CheckBox)
            compare(spoken.name, "Select question 4")
            verify(spoken.checked)
            verify(!TestBackend.accessible(findChild(row(1), "questionTick")).checked)
            compare(deleteTicked.caption, "Delete selected (2)")
            compare(TestBackend.accessible(item("tickAll")).name, "Select all questions")

            // Editing question 5 while 2 and 4 go: still question 5, now number 3.
            click(row(5))
            const dialog = findChild(item("questionEntryWidget"), "deleteTickedDialog")
            click(deleteTicked)
            tryCompare(dialog, "opened", true)
            compare(dialog.message, "Are you sure you want to delete these 2 questions (2 and 4)?")
            click(inDialog(dialog, "deleteTickedDialogCancel"))
            tryCompare(dialog, "visible", false)
            compare(controller().questionCount, 5)

            deleteTicked.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            tryCompare(dialog, "opened", true)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Return)
            tryCompare(dialog, "visible", false)
            compare(controller().questionCount, 3)
            // The list's rows follow the model at its next update.
            tryVerify(() => row(2) !== null && row(2).questionText === "Question 3")
            compare([row(1).questionText, row(2).questionText, row(3).questionText],
                    ["Question 1", "Question 3", "Question 5"])
            compare(item("questionFormTitle").text, "Edit Question 3")
            compare(controller().batch.selectedCount, 0)
            verify(!deleteTicked.enabled)
            // The keyboard is not lost with the button that went disabled: it is in the form.
            tryVerify(() => item("questionTextFieldInput").activeFocus)

            // "Select all" ticks every question; pressed again it unticks them.
            click(item("tickAll"))
            compare(controller().batch.selectedCount, 3)
            verify(TestBackend.accessible(item("tickAll")).checked)
            click(item("tickAll"))
            compare(controller().batch.selectedCount, 0)
        }

        // "Remove all" empties the batch after one question and keeps the chapter; the draft goes too.
        function test_removeAll() {
            enterQuestions(3)
            compare(TestBackend.draftFiles(), [TestBackend.draftFileName(17)])
            const button = item("removeAllButton")
            verify(button.enabled)
            const dialog = findChild(screen(), "removeAllDialog")
            click(button)
            tryCompare(dialog, "opened", true)
            compare(dialog.message, "Are you sure you want to remove all 3 questions? The class, subject, chapter and language stay as they are.")
            click(inDialog(dialog, "removeAllDialogCancel"))
            tryCompare(dialog, "visible", false)
            compare(controller().questionCount, 3)

            click(button)
            tryCompare(dialog, "opened", true)
            click(inDialog(dialog, "removeAllDialogConfirm"))
            tryCompare(dialog, "visible", false)
            compare(controller().questionCount, 0)
            verify(controller().enteringQuestions)
            compare(controller().selectedTopic.id, 10101)
            verify(!button.enabled)
            compare(TestBackend.accessible(button).description, "No questions to remove")
            compare(TestBackend.draftFiles(), [])
            // The next question starts in the form.
            tryVerify(() => item("questionTextFieldInput").activeFocus)
        }

        // The upload refused for an ended session: the words with "Sign in again", which signs out
        // (the questions stay on disk), fills the e-mail in, and comes back to this section.
        function test_uploadRefusedForAnEndedSession() {
            enterQuestions(10)
            TestBackend.enqueue("POST", "/teacher/question-submissions", 401,
                                '{"success":false,"message":"Unauthenticated."}')
            submit()
            tryVerify(() => notifications().length === 1)
            compare(notifications(), ["Error | Unauthenticated."])
            const note = item("uploadSessionNote")
            tryVerify(() => note !== null && note.visible)
            compare(TestBackend.storedToken().length > 0, true)
            compare(unreadTexts(screen()), [])

            click(findChild(note, "signInAgainButton"))
            tryVerify(() => findChild(shell, "teacherLogin") !== null, 5000)
            compare(TestBackend.storedToken(), "")
            compare(TestBackend.draftFiles(), [TestBackend.draftFileName(17)])
            const login = findChild(shell, "teacherLogin")
            compare(login.form.email, "demo.teacher@orvanta.test")
            compare(login.form.password, "")
            verify(findChild(login, "sessionEndedNote").visible)
            verify(findChild(login, "passwordField").input.activeFocus)

            login.form.password = "orvanta123"
            login.form.submitLogin()
            tryVerify(() => screen() !== null, 5000)
            const restore = findChild(screen(), "restoreDraftDialog")
            tryCompare(restore, "opened", true, 5000)
            click(inDialog(restore, "restoreDraftDialogConfirm"))
            tryVerify(() => controller().enteringQuestions, 5000)
            compare(controller().questionCount, 10)
            verify(item("uploadSessionNote") === null || !item("uploadSessionNote").visible)
        }
    }
}
