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
        name: "QuizCreate"

        property var shell

        // Quick clicks at a new place count as a double click (which a button does not take as a
        // click) unless the pointer moves there first, as a real one does.
        function click(item) {
            scrollIntoView(item)
            mouseMove(item)
            mouseClick(item)
        }

        function init() {
            TestBackend.resetAll()
            shell = createTemporaryObject(shellComponent, root)
            tryVerify(() => findChild(shell, "teacherLogin") !== null)
            const form = findChild(shell, "teacherLogin").form
            form.email = "demo.teacher@orvanta.test"
            form.password = "orvanta123"
            form.submitLogin()
            tryVerify(() => findChild(shell, "teacherDashboard") !== null, 5000)
            TestBackend.clearNotifications()
        }

        function screen() { return findChild(shell, "quizCreateScreen") }
        function controller() { return screen().controller }
        function item(name) { return findChild(screen(), name) }
        function shown(name) {
            const found = item(name)
            return found !== null && found.visible
        }
        function overlay() { return root.overlayItem }
        function messages() {
            const list = findChild(shell, "notificationList")
            const result = []
            for (let i = 0; list && i < list.count; ++i) {
                // A card's delegate may not exist yet right after the notification is raised.
                const card = list.itemAtIndex(i)
                if (card)
                    result.push(card.message)
            }
            return result
        }

        function openScreen() {
            click(findChild(shell, "entry-setup-quiz"))
            tryVerify(() => screen() !== null)
            tryVerify(() => !controller().isLoading && item("classButton-10") !== null, 5000)
        }

        // Class 10, section A, and the subject picked in the open list.
        function chooseUpToSubject(subject) {
            click(item("classButton-10"))
            tryVerify(() => shown("sectionButton-A"))
            click(item("sectionButton-A"))
            tryVerify(() => shown("subjectCard") && !controller().isLoadingTopics, 5000)
            const dropdown = item("subjectDropdown")
            tryVerify(() => dropdown.enabled)
            click(dropdown)
            tryVerify(() => findChild(overlay(), "subjectItem-" + subject) !== null)
            click(findChild(overlay(), "subjectItem-" + subject))
            tryCompare(controller(), "selectedSubject", subject)
        }

        function test_everyTextIsRead() {
            openScreen()
            chooseUpToSubject("Mathematics")
            wait(300)
            compare(unreadTexts(screen()), [])
        }

        function test_stepByStepReveal() {
            openScreen()
            verify(shown("classCard"))
            for (const name of ["sectionCard", "subjectCard", "languageCard", "topicsCard", "configurationCard",
                                "summaryBox"])
                verify(!shown(name), name)

            click(item("classButton-10"))
            tryVerify(() => shown("sectionCard"))
            verify(!shown("subjectCard"))
            click(item("sectionButton-A"))
            tryVerify(() => shown("subjectCard"))
            verify(!shown("languageCard"))
            tryVerify(() => !controller().isLoadingTopics, 5000)
            // The class picker still offers every class, and the special row: the teacher can change
            // class at once.
            verify(shown("classButton-9"))
            verify(shown("classButton-ntse"))
            click(item("classButton-9"))
            tryCompare(controller(), "selectedClass", "9")
            verify(!shown("subjectCard"))

            chooseUpToSubject("Mathematics")
            verify(shown("languageCard"))
            verify(shown("topicsCard"))
            verify(!shown("createQuizButton"))
            verify(!shown("configurationCard"))
            click(item("topicTile-10101"))
            tryVerify(() => shown("configurationCard"))
            verify(shown("summaryBox"))
            verify(shown("createQuizButton"))
            compare(item("languageButton-Punjabi").caption, "ਪੰਜਾਬੀ")
            compare(item("languageButton-Hindi").caption, "हिंदी")

            // A language subject has no language card.
            click(item("subjectDropdown"))
            tryVerify(() => findChild(overlay(), "subjectItem-ਪੰਜਾਬੀ") !== null)
            click(findChild(overlay(), "subjectItem-ਪੰਜਾਬੀ"))
            tryCompare(controller(), "selectedLanguage", "all")
            verify(!shown("languageCard"))
            verify(!shown("configurationCard"))
        }

        function test_tooFewQuestions() {
            TestBackend.enqueue("GET", "/teacher/question-bank-tree-by-class", 200, JSON.stringify({
                success: true, data: { topics: [
                    { id: 1, class_number: "10", subject: "Mathematics", topic: "Real Numbers",
                      total_english_questions: 4 },
                    { id: 2, class_number: "10", subject: "Mathematics", topic: "Polynomials",
                      total_english_questions: 5 },
                    { id: 3, class_number: "10", subject: "Mathematics", topic: "Probability",
                      total_english_questions: 3 }] } }))
            openScreen()
            chooseUpToSubject("Mathematics")
            click(item("topicTile-1"))
            click(item("topicTile-2"))
            tryCompare(controller(), "totalAvailableQuestions", 9)
            verify(shown("sizeError"))
            compare(findChild(item("sizeError"), "messageText").text,
                    "Please select more topics. Currently available: 9 questions")
            verify(shown("bufferError"))
            compare(findChild(item("bufferError"), "messageText").text, "Select more topics to enable buffer questions")
            verify(!item("sizeSlider").enabled)
            verify(!item("bufferSlider").enabled)
            // A screen reader hears the slider disabled, with the reason.
            const size = TestBackend.accessible(item("sizeSlider"))
            verify(size.disabled)
            compare(size.description, "Please select more topics. Currently available: 9 questions")
            compare(TestBackend.accessible(item("bufferSlider")).description,
                    "Select more topics to enable buffer questions")
            verify(TestBackend.accessible(item("topicTile-1")).checked)
            compare(findChild(item("summaryAvailable"), "summaryValue").text, "9")

            // "Create Quiz" sends nothing: it says why, and the first topic not ticked takes the
            // focus, with its ring when the button was pressed from the keyboard.
            verify(shown("createQuizButton"))
            verify(!shown("createError"))
            item("createQuizButton").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            compare(TestBackend.requestCount("POST", "/teacher/create-quiz"), 0)
            verify(shown("createError"))
            compare(findChild(item("createError"), "messageText").text,
                    "Quiz not created. Please select more topics. Currently available: 9 questions")
            compare(TestBackend.accessible(item("createError")).role, Accessible.AlertMessage)
            verify(item("topicTile-3").activeFocus)
            verify(item("topicTile-3").visualFocus)
            // The next tick answers it: the words go.
            keyClick(Qt.Key_Space)
            tryCompare(controller(), "totalAvailableQuestions", 12)
            verify(!shown("createError"))
        }

        function test_createAgainstServer_data() {
            return [
                { tag: "English", subject: "Mathematics", language: "English", sent: "English" },
                { tag: "Punjabi", subject: "Mathematics", language: "Punjabi", sent: "Punjabi" },
                { tag: "Hindi", subject: "Mathematics", language: "Hindi", sent: "Hindi" },
                { tag: "language subject", subject: "ਪੰਜਾਬੀ", language: "", sent: "all" },
            ]
        }

        function test_createAgainstServer(data) {
            openScreen()
            chooseUpToSubject(data.subject)
            if (data.language.length > 0)
                click(item("languageButton-" + data.language))
            tryCompare(controller(), "selectedLanguage", data.sent)
            click(item(data.subject === "Mathematics" ? "topicTile-10101" : "topicTile-10601"))
            tryVerify(() => item("createQuizButton").enabled)
            compare(findChild(item("createQuizButton"), "createQuizText").text, "Create Quiz")
            click(item("createQuizButton"))
            tryVerify(() => messages().indexOf("Quiz created successfully") >= 0, 5000)
            compare(TestBackend.requestCount("POST", "/teacher/create-quiz"), 1)
            const body = JSON.parse(TestBackend.lastRequestBody("POST", "/teacher/create-quiz"))
            compare(body.language, data.sent)
            // The form starts again from the class, with every class offered for the next quiz; the
            // first class has the focus.
            compare(controller().selectedClass, "")
            tryVerify(() => item("classButton-6").activeFocus)
            verify(!shown("sectionCard"))
            verify(!shown("createQuizButton"))
            verify(shown("classButton-10"))
            verify(shown("classButton-9"))
            verify(shown("classButton-12"))
        }

        function test_creatingShowsBusyAndRefusal() {
            TestBackend.enqueue("POST", "/teacher/create-quiz", 422, JSON.stringify({ error: "Quiz limit reached" }), 400)
            openScreen()
            chooseUpToSubject("Mathematics")
            click(item("topicTile-10101"))
            const create = item("createQuizButton")
            tryVerify(() => controller().canCreateQuiz)
            create.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            tryCompare(findChild(create, "createQuizText"), "text", "Creating...")
            verify(create.busy)
            // While it runs, the button keeps the focus and takes no second press.
            keyClick(Qt.Key_Return)
            click(create)
            tryVerify(() => messages().indexOf("Quiz limit reached") >= 0, 5000)
            compare(TestBackend.requestCount("POST", "/teacher/create-quiz"), 1)
            // The form stays for another try.
            compare(controller().selectedTopicCount, 1)
            verify(create.activeFocus)
        }

        function test_pickEndDateThenTime() {
            openScreen()
            chooseUpToSubject("Mathematics")
            click(item("topicTile-10101"))
            const end = item("endsAtButton")
            tryVerify(() => end.visible)
            const before = findChild(end, "dateTimeText").text

            // Cancelling the date changes nothing.
            click(end)
            tryVerify(() => end.datePicker.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !end.datePicker.opened)
            verify(!end.timePicker.opened)
            compare(findChild(end, "dateTimeText").text, before)

            // The next day, then the time it already had.
            click(end)
            tryVerify(() => end.datePicker.opened)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Return)
            tryVerify(() => end.timePicker.opened)
            keyClick(Qt.Key_Return)
            tryVerify(() => !end.timePicker.opened)
            const tomorrow = new Date()
            tomorrow.setDate(tomorrow.getDate() + 1)
            compare(findChild(end, "dateTimeText").text, Qt.formatDate(tomorrow, "dd/MM/yyyy") + " 23:59")
        }

        function test_clearEndTime() {
            openScreen()
            chooseUpToSubject("Mathematics")
            click(item("topicTile-10101"))
            const end = item("endsAtButton")
            tryVerify(() => end.visible)
            verify(findChild(end, "dateTimeText").text !== "Not set")
            click(findChild(end, "clearDateTime"))
            compare(findChild(end, "dateTimeText").text, "Not set")
            verify(!findChild(end, "clearDateTime").visible)
            verify(!controller().hasEndsAt)
        }

        // Tab follows the reading order: the header's button, the left column top to bottom, then
        // the right; the controls it reaches are scrolled into sight.
        function test_tabOrder() {
            openScreen()
            chooseUpToSubject("Mathematics")
            click(item("topicTile-10101"))
            tryVerify(() => shown("configurationCard"))
            const kind = name => name.replace(/-.*$/, "")
            const order = []
            item("createQuizButton").forceActiveFocus(Qt.TabFocusReason)
            for (let i = 0; i < 60; ++i) {
                const focused = root.Window.activeFocusItem
                if (!focused || focused.objectName.startsWith("entry") || focused.objectName === "devCreditMark")
                    break
                if (order[order.length - 1] !== kind(focused.objectName))
                    order.push(kind(focused.objectName))
                keyClick(Qt.Key_Tab)
            }
            compare(order, ["createQuizButton", "classButton", "sectionButton", "subjectDropdown", "languageButton",
                            "topicTile", "sizeSlider", "bufferSlider", "startsAtButton", "clearDateTime",
                            "endsAtButton", "clearDateTime"])
        }
    }
}
