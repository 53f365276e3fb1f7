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

        name: "QuizReview"

        property var shell
        property var page
        property var review

        readonly property var names: ["Zoya Khan", "aman Gill", "Bhavna Rao", "Gurpreet Sidhu"]

        // n questions of four options, the first correct; every question went to the four students.
        function details(n) {
            const questions = []
            for (let i = 1; i <= n; ++i) {
                questions.push({
                    question_id: "uuid-" + i, question_text: "Question number " + i, topic: "Motion",
                    options: [1, 2, 3, 4].map(o => ({ id: 10 * i + o, text: "Option " + o, is_correct: o === 1 })),
                    stats: { assigned: 4, correct: 2, wrong: 2, accuracy: 50 },
                    students: {
                        assigned: test.names.map((name, s) => ({ id: s + 1, name: name })),
                        correct: [{ id: 1 }, { id: "3" }, { id: 3 }]
                    }
                })
            }
            return JSON.stringify({ success: true, data: { quiz_info: {}, questions: questions } })
        }

        function init() {
            TestBackend.resetAll()
            shell = createTemporaryObject(shellComponent, root)
            signIn(shell)
        }

        function cleanup() {
            TestBackend.setAccessibility(1.0, false)
        }

        function listScreen() { return findChild(shell, "quizListScreen") }
        function controller() { return review.controller }
        function item(name) { return findChild(review, name) }

        // Opens the review of a quiz the way its card does and waits for its questions.
        function openReview(quizId, body) {
            if (body !== undefined)
                TestBackend.enqueue("GET", "/teacher/quiz/" + quizId + "/details", 200, body)
            click(findChild(shell, "entry-quiz-results"))
            tryVerify(() => listScreen() !== null && listScreen().controller.state === ViewState.Content, 5000)
            listScreen().openReview(quizId)
            page = findChild(listScreen(), "quizReviewPage")
            tryCompare(page, "opened", true)
            tryVerify(() => findChild(page.contentItem, "quizReviewScreen") !== null)
            review = findChild(page.contentItem, "quizReviewScreen")
            tryVerify(() => controller().state !== ViewState.Loading, 5000)
        }

        function buttonsEnabled() {
            return ["firstQuestionButton", "previousQuestionButton", "nextQuestionButton", "lastQuestionButton"]
                .map(name => item(name).enabled)
        }

        // Every text and accessible name under item.
        function wordsUnder(node) {
            let words = []
            if (typeof node.text === "string")
                words.push(node.text)
            if (node.Accessible && node.Accessible.name)
                words.push(node.Accessible.name)
            for (let i = 0; i < node.children.length; ++i)
                words = words.concat(wordsUnder(node.children[i]))
            return words
        }

        function test_everyTextIsRead() {
            openReview(2103)
            wait(300)
            compare(unreadTexts(review), [])
        }

        function test_firstAndLastOnATenQuestionQuiz() {
            openReview(2105, details(10))
            compare(controller().state, ViewState.Content)
            compare(item("reviewPosition").text, "Question 1 of 10")
            compare(item("reviewQuestionId").text, "UUID: uuid-1")
            compare(buttonsEnabled(), [false, false, true, true])
            click(item("lastQuestionButton"))
            compare(item("reviewPosition").text, "Question 10 of 10")
            compare(buttonsEnabled(), [true, true, false, false])
            click(item("previousQuestionButton"))
            compare(controller().currentQuestionIndex, 8)
            compare(buttonsEnabled(), [true, true, true, true])
            click(item("firstQuestionButton"))
            compare(controller().currentQuestionIndex, 0)
            click(item("nextQuestionButton"))
            compare(item("reviewPosition").text, "Question 2 of 10")
            // The tooltips name the keys, shown as Tab reaches the button. (After a run of other screen
            // tests a move onto the button does not always hover it in the offscreen window.)
            const tip = findChild(item("nextQuestionButton"), "keyTip")
            item("nextQuestionButton").forceActiveFocus(Qt.TabFocusReason)
            tryCompare(tip, "visible", true)
            compare(tip.text, "Next Question (→ or Page Down)")
        }

        function test_revealThenQuizComplete() {
            openReview(2105, details(2))
            const docked = item("dockedButton")
            compare(docked.caption, "Reveal Correct Answer")
            const tiles = () => findAll(item("reviewOptions"), "reviewOption")
            compare(tiles().length, 4)
            verify(tiles().every(tile => !tile.marked))
            click(docked)
            verify(controller().answerRevealed)
            compare(tiles().filter(tile => tile.marked).map(tile => tile.text), ["Option 1"])
            compare(docked.caption, "Next Question")
            click(docked)
            compare(controller().currentQuestionIndex, 1)
            verify(!controller().answerRevealed)
            click(docked)
            compare(docked.caption, "Quiz Complete")
            verify(!docked.enabled)
            // Clicks on "Quiz Complete" change nothing.
            click(docked)
            click(docked)
            compare(controller().currentQuestionIndex, 1)
            verify(controller().answerRevealed)
            compare(docked.caption, "Quiz Complete")
        }

        function test_keyboard() {
            openReview(2105, details(5))
            // Focus starts on the page, so the keys work at once.
            verify(review.activeFocus)
            const rows = [
                { tag: "right", start: 2, shown: true, key: Qt.Key_Right, index: 3, revealed: false },
                { tag: "page down", start: 2, shown: false, key: Qt.Key_PageDown, index: 3, revealed: false },
                { tag: "left", start: 2, shown: true, key: Qt.Key_Left, index: 1, revealed: false },
                { tag: "page up", start: 2, shown: false, key: Qt.Key_PageUp, index: 1, revealed: false },
                { tag: "space reveals", start: 2, shown: false, key: Qt.Key_Space, index: 2, revealed: true },
                { tag: "space moves on", start: 2, shown: true, key: Qt.Key_Space, index: 3, revealed: false },
                { tag: "home", start: 3, shown: true, key: Qt.Key_Home, index: 0, revealed: false },
                { tag: "end", start: 1, shown: true, key: Qt.Key_End, index: 4, revealed: false },
                { tag: "r", start: 2, shown: false, key: Qt.Key_R, index: 2, revealed: true },
                { tag: "right on the last", start: 4, shown: true, key: Qt.Key_Right, index: 4, revealed: true },
                { tag: "left on the first", start: 0, shown: true, key: Qt.Key_Left, index: 0, revealed: true },
            ]
            for (const row of rows) {
                controller().goToQuestion(row.start)
                if (row.shown)
                    controller().revealAnswer()
                keyClick(row.key)
                compare(controller().currentQuestionIndex, row.index, row.tag)
                compare(controller().answerRevealed, row.revealed, row.tag)
            }

            // Space on a focused button is that button's; the arrows still move.
            controller().goToQuestion(1)
            item("previousQuestionButton").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            compare(controller().currentQuestionIndex, 0)
            verify(!controller().answerRevealed)
            item("nextQuestionButton").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            compare(controller().currentQuestionIndex, 1)
            keyClick(Qt.Key_PageDown)
            compare(controller().currentQuestionIndex, 2)

            // Enter and Space on the switch switch it.
            const toggle = item("hideNamesSwitch")
            toggle.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            verify(controller().hideNames)
            keyClick(Qt.Key_Space)
            verify(!controller().hideNames)
            compare(controller().currentQuestionIndex, 2)

            // Esc closes the page from anywhere on it, back to the list.
            keyClick(Qt.Key_Escape)
            tryCompare(page, "visible", false)
            verify(findChild(listScreen(), "quizGroupList").visible)
        }

        function test_hideNamesShowsNoName() {
            openReview(2105, details(2))
            const before = wordsUnder(review).join("\n")
            for (const name of test.names)
                verify(before.includes(name), name)
            compare(item("studentsHeading").text, "Students (4)")

            click(item("hideNamesSwitch"))
            verify(controller().hideNames)
            compare(item("hideNamesSwitch").Accessible.name, "Hide names")
            for (const shown of [false, true]) {
                if (shown)
                    click(item("dockedButton"))
                const words = wordsUnder(review).join("\n")
                for (const name of test.names)
                    verify(!words.includes(name), name)
                compare(item("studentsHeading").text, "Students (4)")
                compare(item("studentsCorrectCount").visible, shown)
            }
            // Ids 1 and 3 are correct: the text "3" is not the number 3, which is also listed.
            compare(item("studentsCorrectCount").text, "Correct: 2")

            // Remembered: the next opening starts with names hidden.
            keyClick(Qt.Key_Escape)
            tryCompare(page, "visible", false)
            openReview(2105, details(2))
            verify(item("hideNamesSwitch").checked)
            click(item("hideNamesSwitch"))
            verify(!controller().hideNames)
            tryVerify(() => findAll(item("studentList"), "studentTile").length === 4)
        }

        function test_studentsOrderAndMarks() {
            openReview(2105, details(1))
            const tiles = () => findAll(item("studentList"), "studentTile").sort((a, b) => a.y - b.y)
            compare(tiles().map(tile => tile.name), ["aman Gill", "Bhavna Rao", "Gurpreet Sidhu", "Zoya Khan"])
            verify(tiles().every(tile => !tile.marked))
            keyClick(Qt.Key_R)
            tryCompare(tiles()[0], "name", "Bhavna Rao")
            compare(tiles().map(tile => tile.name + (tile.marked ? "*" : "")),
                    ["Bhavna Rao*", "Zoya Khan*", "aman Gill", "Gurpreet Sidhu"])
        }

        function test_optionsTwoToARow() {
            const body = JSON.parse(details(2))
            body.data.questions[0].options = [{ text: "True", is_correct: true }, { text: "False", is_correct: false },
                                              { text: "tf" }, { text: "tf" }]
            body.data.questions[1].options = body.data.questions[1].options.slice(0, 3)
            delete body.data.questions[1].students
            delete body.data.questions[1].topic
            openReview(2105, JSON.stringify(body))
            let tiles = findAll(item("reviewOptions"), "reviewOption")
            compare(tiles.length, 2)
            compare(tiles.map(tile => tile.letter).sort(), ["A", "B"])
            tryVerify(() => tiles[0].x !== tiles[1].x)
            compare(tiles[0].y, tiles[1].y)
            verify(item("reviewTopic").visible)

            keyClick(Qt.Key_Right)
            tiles = findAll(item("reviewOptions"), "reviewOption")
            const byLetter = {}
            for (const tile of tiles)
                byLetter[tile.letter] = tile
            compare(Object.keys(byLetter).sort(), ["A", "B", "C"])
            // Laid out on the next frame: A and B side by side, C below A.
            tryVerify(() => byLetter.C.y > byLetter.A.y)
            compare(byLetter.A.y, byLetter.B.y)
            compare(byLetter.C.x, byLetter.A.x)
            verify(byLetter.B.x > byLetter.A.x)
            verify(!item("reviewTopic").visible)
            compare(item("studentsNoData").text, "No student data available")
            verify(item("studentsNoData").visible)
        }

        function test_longQuestionScrolls() {
            TestBackend.setAccessibility(1.5, true)
            // The shell starts again from the login screen; the old dashboard goes first.
            tryVerify(() => findChild(shell, "teacherDashboard") === null)
            signIn(shell)
            const body = JSON.parse(details(1))
            body.data.questions[0].question_text = "ਮੈਗਨੀਸ਼ੀਅਮ ਦੀ ਪੱਟੀ ਨੂੰ ਹਵਾ ਵਿੱਚ ਸਾੜਨ ਤੇ ਉਹ ਤੇਜ਼ ਚਿੱਟੀ ਰੋਸ਼ਨੀ ਨਾਲ ਬਲਦੀ ਹੈ। ".repeat(6)
            body.data.questions[0].options[0].text = "जब लेड नाइट्रेट के चूर्ण को गरम किया जाता है, तो भूरे रंग का धुआँ निकलता है। ".repeat(2)
            openReview(2105, JSON.stringify(body))
            const panel = item("reviewQuestionPanel")
            const text = item("reviewQuestionText")
            verify(panel.contentHeight > panel.height)
            verify(!text.truncated)
            compare(text.font.pixelSize, 48)
            // The keyboard scrolls it to the end and back.
            keyClick(Qt.Key_Down)
            tryVerify(() => panel.contentY > 0)
            tryVerify(() => !panel.moving)
            keyClick(Qt.Key_Up)
            tryVerify(() => panel.contentY === 0, 3000)
        }

        function test_failureGoesBack() {
            TestBackend.enqueue("GET", "/teacher/quiz/2105/details", 500, "<html>down</html>")
            openReview(2105)
            compare(controller().state, ViewState.Error)
            compare(item("reviewErrorText").text, "Failed to load quiz details")
            verify(item("reviewErrorText").visible)
            click(item("reviewGoBack"))
            tryCompare(page, "visible", false)
        }

        function test_noQuestionsAndTheListHidden() {
            openReview(2105, JSON.stringify({ success: true, data: { quiz_info: null, questions: [] } }))
            verify(item("reviewEmpty").visible)
            compare(item("reviewEmpty").text, "No questions available")
            // The list behind is out of sight and out of the accessibility tree while the page is open.
            verify(!findChild(listScreen(), "quizGroupList").visible)
            // The close button still leads out.
            verify(item("quizReviewBack").visible)
            click(item("quizReviewBack"))
            tryCompare(page, "visible", false)
            verify(findChild(listScreen(), "quizGroupList").visible)
        }

        function test_demoQuizFromItsCard() {
            click(findChild(shell, "entry-quiz-results"))
            tryVerify(() => listScreen() !== null && listScreen().controller.state === ViewState.Content, 5000)
            listScreen().controller.expandAll()
            // The card lives in a list delegate, made once its group is in view.
            const groups = findChild(listScreen(), "quizGroupList")
            tryVerify(() => listScreen().controller.rows.rowOfQuiz(2105) >= 0)
            groups.positionViewAtIndex(listScreen().controller.rows.rowOfQuiz(2105), ListView.Beginning)
            tryVerify(() => findAll(groups, "quizCard-2105").length === 1)
            // The card's Review button, by keyboard.
            const button = findAll(findAll(groups, "quizCard-2105")[0], "reviewButton")[0]
            button.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            page = findChild(listScreen(), "quizReviewPage")
            tryVerify(() => findChild(page.contentItem, "quizReviewScreen") !== null)
            review = findChild(page.contentItem, "quizReviewScreen")
            tryCompare(controller(), "state", ViewState.Content, 5000)
            compare(item("reviewPosition").text, "Question 1 of 12")
            verify(review.activeFocus)
            // Stepping through all twelve by keyboard alone.
            for (let i = 1; i < 12; ++i)
                keyClick(Qt.Key_PageDown)
            compare(item("reviewPosition").text, "Question 12 of 12")
            compare(item("studentsNoData").text, "No student data available")
            keyClick(Qt.Key_Left)
            compare(item("studentsEmpty").text, "No students assigned\nthis question")
            // Closed by keyboard, the keyboard is back on the card's Review button.
            keyClick(Qt.Key_Escape)
            tryCompare(page, "visible", false)
            tryCompare(button, "activeFocus", true)
            verify(button.visualFocus)
        }
    }
}
