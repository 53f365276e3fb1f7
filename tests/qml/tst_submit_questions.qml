import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtTest
import Orvanta
import OrvantaTest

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

        name: "SubmitQuestions"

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
        function overlay() { return root.overlayItem }
        function form() { return item("questionEntryWidget").form }

        function openSection() {
            click(findChild(shell, "entry-submit-questions"))
            tryVerify(() => screen() !== null)
            // The screen loads the catalogue after its first frame.
            tryVerify(() => !TopicsController.isLoading && TopicsController.availableClasses.length > 0, 5000)
        }

        // Through the welcome, then class 10, the subject, a chapter and a language by pointer.
        function chooseChapter(subject, chapterId, language) {
            click(item("continueButton"))
            tryVerify(() => item("classButton-10") !== null)
            click(item("classButton-10"))
            const subjects = item("subjectDropdown")
            tryVerify(() => subjects.enabled)
            click(subjects)
            tryVerify(() => findChild(overlay(), "subjectItem-" + subject) !== null)
            click(findChild(overlay(), "subjectItem-" + subject))
            tryCompare(controller(), "selectedSubject", subject)
            const chapters = item("chapterDropdown")
            tryVerify(() => chapters.enabled)
            click(chapters)
            tryVerify(() => findChild(overlay(), "chapterItem-" + chapterId) !== null)
            click(findChild(overlay(), "chapterItem-" + chapterId))
            tryVerify(() => controller().selectedTopic.id === chapterId)
            if (language)
                click(item("languageButton-" + language))
        }

        function enterQuestions(subject, chapterId, language) {
            openSection()
            chooseChapter(subject, chapterId, language)
            verify(item("proceedButton").enabled)
            click(item("proceedButton"))
            tryVerify(() => shown("questionEntryWidget"))
        }

        // Questions added through the form's own action (typing each is covered once below).
        function addQuestions(count, stem) {
            for (let i = 0; i < count; ++i) {
                form().questionText = stem + " " + (controller().questionCount + 1)
                form().option1 = "ਸਹੀ"
                form().option2 = "ਗ਼ਲਤ"
                form().option3 = "ਸ਼ਾਇਦ"
                form().option4 = "ਪਤਾ ਨਹੀਂ"
                verify(form().saveOrUpdateQuestion())
            }
        }

        function typeInto(name, text) {
            const input = item(name + "Input")
            click(input)
            tryVerify(() => input.activeFocus)
            TestBackend.commitText(input, text)
        }

        function notifications() { return notificationTexts(shell) }

        // A popup's parts are found through its content (it has no visual children of its own).
        function inDialog(dialog, name) { return findChild(dialog.contentItem, name) }

        // List rows are built at the list's next polish.
        function row(number) {
            let found = null
            tryVerify(() => (found = findChild(item("questionList"), "questionRow-" + number)) !== null)
            return found
        }

        // ---- The entry form ----

        // Every text of each stage reaches a screen reader.
        function test_everyTextIsRead() {
            openSection()
            compare(unreadTexts(screen()), [], "welcome")
            chooseChapter("Mathematics", 10101, "ਪੰਜਾਬੀ")
            wait(300)
            compare(unreadTexts(screen()), [], "selection")
            click(item("proceedButton"))
            tryVerify(() => shown("questionEntryWidget"))
            addQuestions(2, "Q")
            wait(300)
            compare(unreadTexts(screen()), [], "entry")
        }

        function test_editAndDeleteKeepTheEditedQuestion() {
            enterQuestions("Mathematics", 10101, "ਪੰਜਾਬੀ")
            addQuestions(4, "ਸਵਾਲ")
            compare(item("questionCountTitle").text, "Questions (4)")

            // Editing question 3, then deleting question 1: still the same question, now number 2.
            click(row(3))
            compare(item("questionFormTitle").text, "Edit Question 3")
            compare(form().questionText, "ਸਵਾਲ 3")
            form().questionText = "ਸਵਾਲ 3, ਬਦਲਿਆ"
            click(findChild(row(1), "deleteQuestionButton"))
            const dialog = findChild(item("questionEntryWidget"), "deleteQuestionDialog")
            tryCompare(dialog, "opened", true)
            click(inDialog(dialog, "deleteQuestionDialogConfirm"))
            tryCompare(dialog, "visible", false)
            compare(controller().questionCount, 3)
            compare(item("questionFormTitle").text, "Edit Question 2")
            compare(form().questionText, "ਸਵਾਲ 3, ਬਦਲਿਆ")
            verify(row(2).editing)
            click(item("saveQuestionButton"))
            compare(controller().batch.count, 3)
            compare(item("questionFormTitle").text, "Add New Question")
            click(row(2))
            compare(form().questionText, "ਸਵਾਲ 3, ਬਦਲਿਆ")

            // Deleting a later question leaves the index; deleting the edited one clears the form.
            click(findChild(row(3), "deleteQuestionButton"))
            tryCompare(dialog, "opened", true)
            click(inDialog(dialog, "deleteQuestionDialogConfirm"))
            tryCompare(dialog, "visible", false)
            compare(item("questionFormTitle").text, "Edit Question 2")
            click(findChild(row(2), "deleteQuestionButton"))
            tryCompare(dialog, "opened", true)
            // A click outside the dialog deletes nothing.
            mouseClick(root, 5, 5)
            tryCompare(dialog, "visible", false)
            compare(controller().questionCount, 2)
            click(findChild(row(2), "deleteQuestionButton"))
            tryCompare(dialog, "opened", true)
            click(inDialog(dialog, "deleteQuestionDialogConfirm"))
            tryCompare(dialog, "visible", false)
            compare(controller().questionCount, 1)
            compare(item("questionFormTitle").text, "Add New Question")
            compare(form().questionText, "")
            verify(!form().isEditing)
        }

        function test_checksRunOnlyOnTheMainButton() {
            enterQuestions("Mathematics", 10101, "ਪੰਜਾਬੀ")
            typeInto("questionTextField", "ਪ੍ਰਸ਼ਨ")
            verify(!shown("option1FieldError"))
            click(item("saveQuestionButton"))
            compare(item("option1FieldError").text, "Please enter correct answer")
            verify(shown("option1FieldError"))
            compare(controller().questionCount, 0)
            // The first field in error has the focus; the failed checks are read out at once.
            verify(item("option1FieldInput").activeFocus)
            compare(item("entryErrorAlert").Accessible.name,
                    "Please enter correct answer. Please enter option 2. Please enter option 3. Please enter option 4.")
            verify(item("entryErrorAlert").visible)

            // The switch gives the true/false texts; a False answer goes first.
            click(item("trueFalseSwitch"))
            verify(form().trueFalseMode)
            verify(!shown("option1Field"))
            verify(shown("correctAnswerChooser"))
            form().updateTrueFalseOptions(false)
            click(item("saveQuestionButton"))
            compare(controller().questionCount, 1)
            compare(row(1).tagText, "T/F")
            verify(!form().trueFalseMode)
            // Added: the next question starts in the question field, nothing left to read out.
            verify(item("questionTextFieldInput").activeFocus)
            verify(!item("entryErrorAlert").visible)
        }

        // Text goes out as typed: a no-break space stays one, Enter and Shift+Enter give "\n".
        function test_textIsKeptAsTyped() {
            enterQuestions("Mathematics", 10101, "English")
            typeInto("questionTextField", "10\u00A0km")
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            TestBackend.commitText(item("questionTextFieldInput"), "in metres?")
            keyClick(Qt.Key_Return)
            TestBackend.commitText(item("questionTextFieldInput"), "Say\u00A0it")
            compare(form().questionText, "10\u00A0km\nin metres?\nSay\u00A0it")
            // Typing on after the no-break space leaves the cursor where it was.
            compare(item("questionTextFieldInput").cursorPosition, item("questionTextFieldInput").length)
            typeInto("option1Field", "10\u00A0000")
            typeInto("option2Field", "1000")
            typeInto("option3Field", "100")
            typeInto("option4Field", "10")
            click(item("saveQuestionButton"))
            compare(controller().questionCount, 1)
            compare(row(1).questionText, "10\u00A0km\nin metres?\nSay\u00A0it")
            // Loaded back into the form as it was.
            click(row(1))
            compare(form().questionText, "10\u00A0km\nin metres?\nSay\u00A0it")
            compare(form().option1, "10\u00A0000")
        }

        // What the server would refuse is refused in the form, in the form's words.
        function test_formRefusesWhatTheServerWould() {
            enterQuestions("Mathematics", 10101, "English")
            typeInto("questionTextField", "   ")
            typeInto("option1Field", "Delhi")
            typeInto("option2Field", " DELHI ")
            typeInto("option3Field", "   ")
            typeInto("option4Field", "Mumbai")
            click(item("saveQuestionButton"))
            compare(controller().questionCount, 0)
            compare(item("questionTextFieldError").text, "Please enter question text")
            compare(item("option2FieldError").text, "Same as option 1: every option must be different")
            verify(!shown("option3FieldError"))
            verify(item("questionTextFieldInput").activeFocus)
            compare(item("option2FieldInput").Accessible.description, "Same as option 1: every option must be different")
            compare(item("entryErrorAlert").Accessible.name,
                    "Please enter question text. Same as option 1: every option must be different.")
        }

        // Past the limit "Submit Questions" says why, and "Add Question" adds nothing.
        function test_batchLimit() {
            let questions = []
            for (let i = 1; i <= 101; ++i)
                questions.push({ question: "Question " + i, option1: "A", option2: "B", option3: "C", option4: "D",
                                 is_true_false: false })
            TestBackend.writeDraftFile(TestBackend.draftFileName(17), JSON.stringify({
                version: 1, teacher_id: 17, class_number: "10", subject: "Mathematics", topic_id: 10101,
                language: "english", questions: questions }))
            openSection()
            const dialog = findChild(screen(), "restoreDraftDialog")
            tryCompare(dialog, "opened", true)
            click(inDialog(dialog, "restoreDraftDialogConfirm"))
            tryVerify(() => shown("questionEntryWidget"), 5000)
            compare(controller().questionCount, 101)
            const button = item("submitQuestionsButton")
            verify(!button.enabled)
            const reason = "Remove 1 question: one submission takes at most 100"
            compare(findChild(item("submitArea"), "submitTooltip").text, reason)
            compare(button.Accessible.description, reason)
            compare(TestBackend.accessible(button).description, reason)

            addQuestionRefused("The list is full: one submission takes at most 100 questions.")
            form().deleteQuestion(100)
            compare(controller().questionCount, 100)
            verify(button.enabled)
            compare(button.Accessible.description, "Submit 100 questions for review")
            addQuestionRefused("The list is full: one submission takes at most 100 questions.")
        }

        function addQuestionRefused(words) {
            form().questionText = "One more"
            form().option1 = "A"; form().option2 = "B"; form().option3 = "C"; form().option4 = "D"
            click(item("saveQuestionButton"))
            tryVerify(() => shown("batchFullText"))
            compare(item("batchFullText").text, words)
            compare(item("entryErrorAlert").Accessible.name, words)
            compare(form().questionText, "One more")
        }

        // ---- Proceed ----

        // With a choice missing it stays, says which, and puts the focus on it.
        function test_proceedSaysWhichChoiceIsMissing() {
            openSection()
            click(item("continueButton"))
            tryVerify(() => item("classButton-6") !== null && item("classButton-6").activeFocus)
            click(item("proceedButton"))
            compare(item("selectionCheck").text, "Choose a class")
            verify(item("selectionCheck").visible)
            tryVerify(() => item("classButton-6").activeFocus)
            verify(!shown("questionEntryWidget"))
            click(item("classButton-10"))
            click(item("proceedButton"))
            compare(item("selectionCheck").text, "Choose a subject")
            tryVerify(() => item("subjectDropdown").activeFocus)
        }

        // ---- The submit button ----

        function test_submitButtonNeedsTenQuestions() {
            enterQuestions("Mathematics", 10101, "हिंदी")
            addQuestions(9, "प्रश्न")
            const button = item("submitQuestionsButton")
            verify(!button.enabled)
            const tooltip = findChild(item("submitArea"), "submitTooltip")
            verify(!tooltip.visible)
            // The pointer travels onto the disabled button.
            mouseMove(item("resetButton"))
            wait(50)
            mouseMove(item("submitArea"))
            tryCompare(tooltip, "opened", true)
            compare(tooltip.text, "Add at least 10 questions to submit")
            addQuestions(1, "प्रश्न")
            verify(button.enabled)
            compare(tooltip.text, "Submit 10 questions for review")
            compare(button.Accessible.description, "Submit 10 questions for review")
        }

        // ---- Who may submit ----

        function test_blockedTeacherNeverSeesTheForm() {
            shell.destroy()
            TestBackend.resetAll()
            shell = createTemporaryObject(shellComponent, root)
            signInAs("blocked.teacher@orvanta.test")
            openSection()
            click(item("continueButton"))
            tryVerify(() => shown("blockedMessage"))
            compare(findAll(item("strikeCard"), "strikeLine").length, 3)
            compare(item("strikeCount").text, "You have 3 active strikes:")
            compare(item("blockedText").text,
                    "You cannot submit new questions due to having 3 or more active strikes. Please wait for strikes to expire.")
            verify(item("selectionForm") === null)
            verify(item("classButton-10") === null)
        }

        // ---- Reset ----

        function test_unsavedChangesDialogTakesAnAnswer() {
            enterQuestions("Mathematics", 10101, "ਪੰਜਾਬੀ")
            addQuestions(1, "ਸਵਾਲ")
            compare(TestBackend.draftFiles(), [TestBackend.draftFileName(17)])
            click(item("resetButton"))
            const dialog = findChild(screen(), "unsavedChangesDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.message,
                    "You have 1 unsaved question. Are you sure you want to go back? All progress will be lost.")
            // A click outside does nothing.
            mouseClick(root, 5, 5)
            wait(100)
            verify(dialog.opened)
            click(inDialog(dialog, "unsavedChangesDialogCancel"))
            tryCompare(dialog, "visible", false)
            verify(shown("questionEntryWidget"))
            compare(controller().questionCount, 1)

            click(item("resetButton"))
            tryCompare(dialog, "opened", true)
            click(inDialog(dialog, "unsavedChangesDialogConfirm"))
            tryVerify(() => shown("welcomeCard"))
            compare(controller().questionCount, 0)
            compare(TestBackend.draftFiles(), [])
        }

        // ---- The submission ----

        function test_tenPunjabiQuestionsAreSubmitted() {
            enterQuestions("Mathematics", 10102, "ਪੰਜਾਬੀ")
            // Typed through an input method, and pasted: every field takes Gurmukhi and Devanagari,
            // and the texts leave exactly as typed (precomposed ਖ਼ and क़ are not split).
            typeInto("questionTextField", "  \u0A59ਬਰ ਦਾ ਅਰਥ ਕੀ ਹੈ?  ")
            typeInto("option1Field", "ਸਮਾਚਾਰ")
            typeInto("option2Field", "\u0958लम")
            TestBackend.setClipboardText("ਕਹਾਣੀ")
            click(item("option3FieldInput"))
            keySequence(StandardKey.Paste)
            typeInto("option4Field", "ਗੀਤ")
            compare(form().option3, "ਕਹਾਣੀ")
            click(item("saveQuestionButton"))
            compare(controller().questionCount, 1)
            addQuestions(9, "ਪ੍ਰਸ਼ਨ")

            click(item("submitQuestionsButton"))
            const dialog = findChild(screen(), "submissionConfirmationDialog")
            tryCompare(dialog, "opened", true)
            compare(inDialog(dialog, "confirmValue-Topic").text, "Polynomials")
            compare(inDialog(dialog, "confirmValue-Language").text, "ਪੰਜਾਬੀ")
            compare(inDialog(dialog, "confirmValue-Questions").text, "10 questions")
            click(inDialog(dialog, "submissionConfirmationConfirm"))
            tryVerify(() => shown("welcomeCard"), 5000)
            tryVerify(() => notifications().length === 1)
            compare(notifications(), ["Success | Questions submitted successfully"])

            compare(TestBackend.requestCount("POST", "/teacher/question-submissions"), 1)
            const body = JSON.parse(TestBackend.lastRequestBody("POST", "/teacher/question-submissions"))
            compare(Object.keys(body), ["topic_id", "language", "questions"])
            compare(body.topic_id, 10102)
            compare(body.language, "punjabi")
            compare(body.questions.length, 10)
            compare(JSON.stringify(body.questions[0]), JSON.stringify({
                question: "\u0A59ਬਰ ਦਾ ਅਰਥ ਕੀ ਹੈ?", option1: "ਸਮਾਚਾਰ", option2: "\u0958लम", option3: "ਕਹਾਣੀ", option4: "ਗੀਤ" }))
            compare(body.questions[0].question.charCodeAt(0), 0x0A59)
            compare(body.questions[0].option2.charCodeAt(0), 0x0958)
            compare(TestBackend.draftFiles(), [])
        }

        function test_failedUploadKeepsEverythingAndSendsOnce() {
            enterQuestions("Mathematics", 10101, "हिंदी")
            addQuestions(10, "प्रश्न")
            TestBackend.enqueue("POST", "/teacher/question-submissions", 422,
                                '{"message":"The questions.2.option2 field is required."}', 600)
            click(item("submitQuestionsButton"))
            const dialog = findChild(screen(), "submissionConfirmationDialog")
            tryCompare(dialog, "opened", true)
            // Pressed twice where the button is: the second press finds the dialog gone.
            const confirm = inDialog(dialog, "submissionConfirmationConfirm")
            const at = confirm.mapToItem(root, confirm.width / 2, confirm.height / 2)
            mouseMove(root, at.x, at.y)
            mouseClick(root, at.x, at.y)
            mouseClick(root, at.x, at.y)
            verify(controller().isSubmitting)
            verify(!item("submitQuestionsButton").enabled)
            verify(!item("questionEntryWidget").enabled)
            tryVerify(() => !controller().isSubmitting, 5000)
            compare(TestBackend.requestCount("POST", "/teacher/question-submissions"), 1)
            tryVerify(() => notifications().length === 1)
            compare(notifications(), ["Error | The questions.2.option2 field is required."])
            verify(shown("questionEntryWidget"))
            compare(controller().questionCount, 10)
            compare(controller().selectedLanguage, "हिंदी")
            compare(controller().selectedTopic.id, 10101)

            // Sent again, and this time it goes through.
            click(item("submitQuestionsButton"))
            tryCompare(dialog, "opened", true)
            click(confirm)
            tryVerify(() => shown("welcomeCard"), 5000)
            compare(TestBackend.requestCount("POST", "/teacher/question-submissions"), 2)
        }

        // ---- The draft ----

        function test_draftComesBackAfterTheWindowClosed() {
            enterQuestions("Mathematics", 10103, "ਪੰਜਾਬੀ")
            addQuestions(3, "ਸਵਾਲ")
            compare(TestBackend.draftFiles(), [TestBackend.draftFileName(17)])

            // The window closes in the middle of the batch; the next run signs in again.
            shell.destroy()
            wait(50)
            shell = createTemporaryObject(shellComponent, root)
            signInAs("demo.teacher@orvanta.test")
            openSection()
            const dialog = findChild(screen(), "restoreDraftDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Restore your unsent questions?")
            // It takes an answer: neither a click outside nor Escape dismisses it.
            mouseClick(root, 5, 5)
            keyClick(Qt.Key_Escape)
            wait(100)
            verify(dialog.opened)
            click(inDialog(dialog, "restoreDraftDialogConfirm"))
            tryVerify(() => shown("questionEntryWidget"), 5000)
            compare(controller().questionCount, 3)
            compare(controller().selectedTopic.id, 10103)
            compare(controller().selectedLanguage, "ਪੰਜਾਬੀ")
            compare(row(3).questionText, "ਸਵਾਲ 3")
        }

        // A question half typed when the program ended comes back in the form, as typed.
        function test_halfTypedQuestionComesBack() {
            enterQuestions("Mathematics", 10103, "ਪੰਜਾਬੀ")
            addQuestions(2, "ਸਵਾਲ")
            typeInto("questionTextField", "10\u00A0ਕਿਲੋਮੀਟਰ")
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            TestBackend.commitText(item("questionTextFieldInput"), "ਕਿੰਨੇ ਮੀਟਰ?")
            typeInto("option1Field", "10\u00A0000")
            // Saved after a pause in typing.
            verify(controller().entrySavePending())
            tryVerify(() => !controller().entrySavePending(), 3000)

            shell.destroy()
            wait(50)
            shell = createTemporaryObject(shellComponent, root)
            signInAs("demo.teacher@orvanta.test")
            openSection()
            const dialog = findChild(screen(), "restoreDraftDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.message, "You have 2 questions (class 10, Mathematics) and a half-typed one that were not "
                                    + "sent. Restore them to carry on where you left off, or discard them for good.")
            click(inDialog(dialog, "restoreDraftDialogConfirm"))
            tryVerify(() => shown("questionEntryWidget"), 5000)
            compare(controller().questionCount, 2)
            compare(form().questionText, "10\u00A0ਕਿਲੋਮੀਟਰ\nਕਿੰਨੇ ਮੀਟਰ?")
            compare(form().option1, "10\u00A0000")
            compare(item("questionTextFieldInput").text, "10 ਕਿਲੋਮੀਟਰ\nਕਿੰਨੇ ਮੀਟਰ?")
            compare(item("option1FieldInput").text, "10 000")
        }

        function test_discardedAndUnreadableDrafts() {
            TestBackend.writeDraftFile("question-draft-17.json", "{ not a draft")
            openSection()
            tryVerify(() => notifications().length === 1)
            verify(notifications()[0].startsWith("Draft Not Restored | Your unsent questions could not be read"))
            verify(!findChild(screen(), "restoreDraftDialog").opened)
            compare(TestBackend.draftFiles().length, 1)
            // (Written under the name of earlier versions: moved to this server's name, then set aside.)
            verify(TestBackend.draftFiles()[0].startsWith(TestBackend.draftFileName(17).replace(".json", ".unreadable-")))

            // A batch left behind, then discarded.
            chooseChapter("Mathematics", 10101, "English")
            click(item("proceedButton"))
            tryVerify(() => shown("questionEntryWidget"))
            addQuestions(2, "Question")
            compare(TestBackend.draftFiles().length, 2)
            click(findChild(shell, "entry-setup-quiz"))
            tryVerify(() => screen() === null)
            openSection()
            const dialog = findChild(screen(), "restoreDraftDialog")
            tryCompare(dialog, "opened", true)
            click(inDialog(dialog, "restoreDraftDialogCancel"))
            tryCompare(dialog, "visible", false)
            verify(shown("welcomeCard"))
            compare(controller().questionCount, 0)
            compare(TestBackend.draftFiles().length, 1)
        }

        // Another window edits this teacher's questions: this one says so, shows them read-only,
        // changes nothing, and takes the draft up once "Check again" finds it free.
        function test_draftHeldByAnotherWindow() {
            const draft = JSON.stringify({ version: 1, teacher_id: 17, class_number: "10", subject: "Mathematics",
                                           topic_id: 10101, language: "english",
                                           questions: [{ question: "Q", option1: "A", option2: "B", option3: null,
                                                         option4: null, is_true_false: false }] })
            TestBackend.writeDraftFile(TestBackend.draftFileName(17), draft)
            verify(TestBackend.holdDraftLock(17))
            openSection()
            tryVerify(() => shown("draftHeldElsewhereNote"))
            compare(item("draftHeldElsewhereText").text,
                    "Questions are being edited in another Orvanta Teacher window.")
            compare(TestBackend.accessible(item("draftHeldElsewhereText")).role, Accessible.AlertMessage)
            const check = item("checkAgainButton")
            compare(TestBackend.accessible(check).name, "Check again")
            tryVerify(() => check.activeFocus)
            verify(!findChild(screen(), "restoreDraftDialog").opened)
            // The other window's batch, every row there to read, nothing to change.
            tryVerify(() => shown("questionEntryWidget"))
            compare(controller().questionCount, 1)
            tryVerify(() => item("questionRow-1") !== null)
            verify(TestBackend.accessible(item("questionRow-1")).name.indexOf("Q") >= 0)
            verify(!item("questionEntryWidget").enabled)
            verify(!item("importActions").enabled)
            // Once the screen has settled the keyboard is still there.
            wait(800)
            verify(check.activeFocus)

            // Still held: nothing changes, the draft least of all.
            keyClick(Qt.Key_Space)
            wait(50)
            verify(shown("draftHeldElsewhereNote"))
            compare(TestBackend.draftText(TestBackend.draftFileName(17)), draft)

            TestBackend.releaseDraftLock()
            keyClick(Qt.Key_Return)
            tryVerify(() => !shown("draftHeldElsewhereNote"))
            tryCompare(findChild(screen(), "restoreDraftDialog"), "opened", true)
            compare(TestBackend.draftText(TestBackend.draftFileName(17)), draft)
        }

        // ---- The chapter picker from the keyboard ----

        function test_chapterPickerByKeyboard() {
            openSection()
            click(item("continueButton"))
            tryVerify(() => item("classButton-10") !== null)
            click(item("classButton-10"))
            controller().onSubjectSelected("Mathematics", 0)
            const field = item("chapterDropdown")
            tryVerify(() => field.enabled)
            field.forceActiveFocus(Qt.TabFocusReason)
            verify(field.visualFocus)

            // Space opens; Down twice and Enter picks the third chapter.
            keyClick(Qt.Key_Space)
            tryCompare(field, "open", true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryCompare(field, "open", false)
            const third = controller().selectedTopic
            compare(third.id, TopicsController.availableTopics[2].id)
            verify(field.activeFocus)

            // Escape closes without picking; Up moves back from the chosen one.
            keyClick(Qt.Key_Return)
            tryCompare(field, "open", true)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Escape)
            tryCompare(field, "open", false)
            compare(controller().selectedTopic.id, third.id)
            verify(field.activeFocus)

            // Tab leaves without picking, to the next control.
            keyClick(Qt.Key_Down)
            tryCompare(field, "open", true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Tab)
            tryCompare(field, "open", false)
            compare(controller().selectedTopic.id, third.id)
            verify(!field.activeFocus)
            verify(item("languageButton-English").activeFocus)
        }

        function test_chapterPickerHints() {
            openSection()
            click(item("continueButton"))
            tryVerify(() => item("chapterDropdown") !== null)
            const field = item("chapterDropdown")
            compare(item("chapterDropdownText").text, "Select class first")
            verify(!field.enabled)
            click(item("classButton-10"))
            compare(item("chapterDropdownText").text, "Select subject first")
            verify(!field.enabled)
            controller().onSubjectSelected("Mathematics", 0)
            compare(item("chapterDropdownText").text, "Choose a chapter")
            verify(field.enabled)
            // Another class empties the chapters at once.
            click(item("classButton-9"))
            compare(item("chapterDropdownText").text, "Select subject first")
            verify(!field.enabled)
            compare(TopicsController.availableTopics.length, 0)
        }

        // The class grid's buttons are one line tall in two columns, whatever order the layout
        // sized them in.
        function test_classGridRowsDoNotOverlap() {
            openSection()
            click(item("continueButton"))
            tryVerify(() => item("classButton-12") !== null)
            waitForItemPolished(item("classButton-12"))
            wait(50)
            const ten = item("classButton-10")
            for (const name of ["6", "7", "11", "12", "ntse", "jee/neet"])
                compare(item("classButton-" + name).height, ten.height, name)
            const eleven = item("classButton-11").mapToItem(null, 0, 0)
            const twelve = item("classButton-12").mapToItem(null, 0, 0)
            verify(twelve.y >= eleven.y + ten.height, "row of 12 overlaps the row of 11")
        }
    }
}
