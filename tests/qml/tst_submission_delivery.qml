import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtTest
import Orvanta
import OrvantaTest

// A batch is sent once and only once: the upload outlives the screen, and an upload that ends
// without an answer is looked for in the teacher's submission logs before anything else is said.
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

        name: "SubmissionDelivery"

        readonly property string uploadPath: "/teacher/question-submissions"
        readonly property string logsPath: "/teacher/my-submission-logs"
        property var shell

        function click(item) {
            scrollIntoView(item)
            mouseMove(item)
            mouseClick(item)
        }

        function signInAs(email) {
            tryVerify(() => findChild(shell, "teacherLogin") !== null)
            const form = findChild(shell, "teacherLogin").form
            form.email = email
            form.password = "orvanta123"
            form.submitLogin()
            tryVerify(() => findChild(shell, "teacherDashboard") !== null, 5000)
            TestBackend.clearNotifications()
        }

        function init() {
            TestBackend.resetAll()
            shell = createTemporaryObject(shellComponent, root)
            signInAs("demo.teacher@orvanta.test")
        }

        function screen() { return findChild(shell, "submitQuestionsScreen") }
        function controller() { return screen().controller }
        function item(name) { return findChild(screen(), name) }
        function shown(name) {
            const found = item(name)
            return found !== null && found.visible
        }
        function notifications() { return notificationTexts(shell) }
        // Exactly these on screen, once their cards are made (at the list's next polish).
        function expectNotifications(texts) {
            tryVerify(() => JSON.stringify(notifications()) === JSON.stringify(texts), 3000,
                      JSON.stringify(notifications()))
        }
        function inDialog(dialog, name) { return findChild(dialog.contentItem, name) }

        function openSection() {
            click(findChild(shell, "entry-submit-questions"))
            tryVerify(() => screen() !== null)
            tryVerify(() => !TopicsController.isLoading && TopicsController.availableClasses.length > 0, 5000)
        }

        function leaveSection() {
            click(findChild(shell, "entry-setup-quiz"))
            tryVerify(() => screen() === null)
        }

        // Class 10, Mathematics, Real Numbers in English, ten questions entered.
        function enterTenQuestions() {
            openSection()
            click(item("continueButton"))
            tryVerify(() => item("classButton-10") !== null)
            const c = controller()
            c.onClassSelected("10")
            c.onSubjectSelected("Mathematics", 0)
            c.onTopicSelected({ id: 10101 })
            c.selectLanguage("English")
            click(item("proceedButton"))
            tryVerify(() => shown("questionEntryWidget"))
            const form = item("questionEntryWidget").form
            for (let i = 1; i <= 10; ++i) {
                form.questionText = "Delivered " + i
                form.option1 = "Right"
                form.option2 = "Wrong"
                form.option3 = "Maybe"
                form.option4 = "Never"
                verify(form.saveOrUpdateQuestion())
            }
            compare(TestBackend.draftFiles(), [TestBackend.draftFileName(17)])
        }

        // "Submit Questions", then "Confirm & Submit".
        function submit() {
            click(item("submitQuestionsButton"))
            const dialog = findChild(screen(), "submissionConfirmationDialog")
            tryCompare(dialog, "opened", true)
            click(inDialog(dialog, "submissionConfirmationConfirm"))
            tryCompare(dialog, "visible", false)
        }

        function restoreDialogOpened() {
            wait(200)
            return findChild(screen(), "restoreDraftDialog").opened
        }

        // ---- Leaving while it says "Submitting…" ----

        function test_answerArrivesAfterTheScreenWent() {
            enterTenQuestions()
            TestBackend.enqueue("POST", uploadPath, 201, '{"success":true}', 600)
            submit()
            compare(item("submitQuestionsButton").caption, "Submitting...")
            leaveSection()
            tryVerify(() => notifications().indexOf("Success | Questions submitted successfully") >= 0, 5000)
            compare(TestBackend.draftFiles(), [])

            openSection()
            verify(!restoreDialogOpened())
            verify(shown("welcomeCard"))
            compare(TestBackend.requestCount("POST", uploadPath), 1)
        }

        function test_comingBackWhileItIsOnItsWay() {
            enterTenQuestions()
            TestBackend.enqueue("POST", uploadPath, 201, '{"success":true}', 1500)
            submit()
            leaveSection()
            openSection()
            // The batch on its way, locked, not a draft to restore.
            verify(!restoreDialogOpened())
            tryVerify(() => shown("questionEntryWidget"))
            compare(controller().questionCount, 10)
            compare(item("submitQuestionsButton").caption, "Submitting...")
            verify(!item("submitQuestionsButton").enabled)
            verify(!item("questionEntryWidget").enabled)
            tryVerify(() => shown("welcomeCard"), 5000)
            tryVerify(() => notifications().indexOf("Success | Questions submitted successfully") >= 0)
            compare(TestBackend.draftFiles(), [])
            compare(TestBackend.requestCount("POST", uploadPath), 1)
        }

        // ---- No answer ----

        function test_noAnswerButTheBatchWasStored() {
            enterTenQuestions()
            TestBackend.setTransferTimeout(700)
            TestBackend.enqueueUnanswered("POST", uploadPath, true, 3000)
            // (The dashboard opened on the logs: count from here.)
            const lookups = TestBackend.requestCount("GET", logsPath)
            submit()
            tryVerify(() => shown("welcomeCard"), 5000)
            expectNotifications(["Success | Your questions reached the server after all."])
            compare(TestBackend.requestCount("GET", logsPath), lookups + 1)
            compare(TestBackend.draftFiles(), [])
        }

        function test_noAnswerAndNotStored() {
            enterTenQuestions()
            TestBackend.setTransferTimeout(700)
            TestBackend.enqueueUnanswered("POST", uploadPath, false, 3000)
            const lookups = TestBackend.requestCount("GET", logsPath)
            submit()
            tryVerify(() => !controller().isSubmitting, 5000)
            expectNotifications(["Error | An unexpected error occurred: no answer within 0.7 s"])
            compare(TestBackend.requestCount("GET", logsPath), lookups + 1)
            verify(shown("questionEntryWidget"))
            compare(controller().questionCount, 10)
            tryVerify(() => shown("possiblySentText"))
            compare(item("possiblySentText").text,
                    "The server did not answer. Check My Submissions before sending again.")
            compare(item("possiblySentText").Accessible.role, Accessible.AlertMessage)
            verify(JSON.parse(TestBackend.draftText(TestBackend.draftFileName(17))).possibly_sent)
            compare(unreadTexts(screen()), [])

            // Asked once more; the safe answer has the keyboard, and cancelling sends nothing.
            const resend = findChild(screen(), "resendDialog")
            click(item("submitQuestionsButton"))
            tryCompare(resend, "opened", true)
            verify(inDialog(resend, "resendDialogCancel").activeFocus)
            compare(resend.accessibleDescription, resend.message)
            keyClick(Qt.Key_Return)
            tryCompare(resend, "visible", false)
            tryVerify(() => item("submitQuestionsButton").activeFocus)
            const confirmation = findChild(screen(), "submissionConfirmationDialog")
            verify(!confirmation.opened)

            // "Send Again" from the keyboard leads to the usual confirmation, and then it goes.
            keyClick(Qt.Key_Space)
            tryCompare(resend, "opened", true)
            keyClick(Qt.Key_Right)
            verify(inDialog(resend, "resendDialogConfirm").activeFocus)
            keyClick(Qt.Key_Return)
            tryCompare(confirmation, "opened", true)
            verify(inDialog(confirmation, "submissionConfirmationCancel").activeFocus)
            TestBackend.setTransferTimeout(30000)
            click(inDialog(confirmation, "submissionConfirmationConfirm"))
            tryVerify(() => shown("welcomeCard"), 5000)
            compare(TestBackend.requestCount("POST", uploadPath), 2)
            compare(TestBackend.draftFiles(), [])
        }

        // The mark stays with the draft: the next visit says what may have happened.
        function test_possiblySentDraftComesBackMarked() {
            enterTenQuestions()
            TestBackend.enqueueUnanswered("POST", uploadPath, false, 0)
            submit()
            tryVerify(() => shown("possiblySentText"), 5000)
            leaveSection()
            openSection()
            const dialog = findChild(screen(), "restoreDraftDialog")
            tryCompare(dialog, "opened", true)
            verify(dialog.message.indexOf("may have reached the server") > 0)
            click(inDialog(dialog, "restoreDraftDialogConfirm"))
            tryVerify(() => shown("possiblySentText"), 5000)

            // Changed, it is another batch: the line goes.
            const form = item("questionEntryWidget").form
            form.questionText = "Eleventh"
            form.option1 = "Right"
            form.option2 = "Wrong"
            form.option3 = "Maybe"
            form.option4 = "Never"
            verify(form.saveOrUpdateQuestion())
            tryVerify(() => item("possiblySentText") === null)
            verify(JSON.parse(TestBackend.draftText(TestBackend.draftFileName(17))).possibly_sent === undefined)
        }

        // ---- Blocked ----

        function test_blockedTeacherRestoringADraftSeesTheBlock() {
            const questions = []
            for (let i = 1; i <= 10; ++i)
                questions.push({ question: "Kept " + i, option1: "Right", option2: "Wrong", option3: "Maybe",
                                 option4: "Never", is_true_false: false })
            const draft = JSON.stringify({ version: 1, teacher_id: 23, class_number: "10", subject: "Mathematics",
                                           topic_id: 10101, language: "english", questions: questions })
            TestBackend.writeDraftFile(TestBackend.draftFileName(23), draft)
            shell.destroy()
            shell = createTemporaryObject(shellComponent, root)
            signInAs("blocked.teacher@orvanta.test")
            openSection()
            const dialog = findChild(screen(), "restoreDraftDialog")
            tryCompare(dialog, "opened", true)
            click(inDialog(dialog, "restoreDraftDialogConfirm"))
            tryVerify(() => shown("blockedMessage"), 5000)
            wait(200)
            verify(!shown("questionEntryWidget"))
            verify(item("selectionForm") === null)
            compare(item("keptQuestionsNote").text,
                    "Your 10 unsent questions are kept on this computer for when the block ends.")
            compare(TestBackend.draftText(TestBackend.draftFileName(23)), draft)
            leaveSection()
            compare(TestBackend.draftText(TestBackend.draftFileName(23)), draft)
        }
    }
}
