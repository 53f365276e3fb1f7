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

        name: "StudentPerformance"

        property var shell

        function init() {
            TestBackend.resetAll()
            shell = createTemporaryObject(shellComponent, root)
            signIn(shell)
        }

        function dashboard() { return findChild(shell, "teacherDashboard").controller }
        function screen() { return findChild(shell, "studentPerformanceScreen") }
        function waitForState(state) {
            tryVerify(() => screen() !== null && visibleState() === state, 5000, "state " + state)
        }
        function visibleState() {
            for (const state of ["performanceLoading", "performanceError", "performanceEmpty", "performanceContent"]) {
                const item = findChild(screen(), state)
                if (item && item.visible && (state !== "performanceContent" || item.parent.visible))
                    return state
            }
            return ""
        }
        function openStudent(id, className) {
            dashboard().navigateToQuizResults({ quizId: 2101, quizSize: 10, quizTitle: "Mathematics",
                                                className: "Class 10 A", subjectName: "Mathematics", topics: [] })
            dashboard().navigateToStudentPerformance({ studentId: id, studentName: "harjot SINGH", className: className })
            tryVerify(() => screen() !== null)
        }
        function subjectCards() {
            const kids = findChild(screen(), "subjectList").children
            const found = []
            for (let i = 0; i < kids.length; ++i) {
                if (kids[i].objectName.startsWith("subjectCard-"))
                    found.push(kids[i])
            }
            return found.sort((a, b) => a.index - b.index)
        }
        function statValue(name) { return findChild(findChild(screen(), name), "statValue").text }

        // S-2's summary: two subjects, the second without attempts.
        function answerWithTwoSubjects() {
            TestBackend.enqueue("GET", "/teacher/student/S-2/performance", 200, JSON.stringify({ success: true, data: {
                overall_stats: { average_percentage: 79.96, highest_percentage: 100, lowest_percentage: 12.5,
                                 total_quizzes_attempted: 7 },
                subject_performance: [
                    { subject: "Science", attempts: [ { score: 8, quiz_size: 10, topics: [{ topic: "Light" }] },
                                                      { score: 1, quiz_size: 2, topics: [{ topic: "ਨਾਂਵ" }, { topic: "संज्ञा" }] } ] },
                    { subject: "हिन्दी", attempts: [] }
                ] } }))
        }

        function test_everyTextIsRead() {
            answerWithTwoSubjects()
            openStudent("S-2", undefined)
            waitForState("performanceContent")
            wait(300)
            compare(unreadTexts(screen()), [])
        }

        function test_states_data() {
            return [
                { tag: "loading", status: 200, body: '{"success":true,"data":{}}', delay: 1500, state: "performanceLoading" },
                { tag: "failed", status: 404, body: "{}", delay: 0, state: "performanceError" },
                { tag: "empty", status: 200, body: '{"success":true,"data":{"overall_stats":null,"subject_performance":[]}}',
                  delay: 0, state: "performanceEmpty" },
            ]
        }

        function test_states(data) {
            TestBackend.enqueue("GET", "/teacher/student/S-1/performance", data.status, data.body, data.delay)
            openStudent("S-1", "Class 10 A")
            waitForState(data.state)
            if (data.state === "performanceError")
                compare(findChild(screen(), "performanceErrorText").text, "Student not found")
            // Only the summary has the back button.
            verify(!findChild(screen(), "performanceBackButton").visible)
        }

        function test_emptySaysWho() {
            TestBackend.enqueue("GET", "/teacher/student/S-1/performance", 200,
                                '{"success":true,"data":{"overall_stats":null,"subject_performance":[]}}')
            openStudent("S-1", "Class 10 A")
            waitForState("performanceEmpty")
            compare(screen().controller.emptyText, "harjot SINGH hasn't attempted any quizzes yet.")
        }

        function test_retryLoadsAgain() {
            TestBackend.enqueue("GET", "/teacher/student/11302/performance", 500, "{}")
            openStudent("11302", "Class 10 A")
            waitForState("performanceError")
            compare(findChild(screen(), "performanceErrorText").text, "Server error (Code: 500)")
            click(findChild(screen(), "retryButton"))
            waitForState("performanceContent")
            compare(TestBackend.requestCount("GET", "/teacher/student/11302/performance"), 2)
        }

        function test_summaryOfASeededStudent() {
            openStudent("11302", "Class 10 A")
            waitForState("performanceContent")
            compare(findChild(screen(), "performanceSubtitle").text, "Harjot Singh • 11302 • Class 10 A")
            verify(findChild(screen(), "overallBlock").visible)
            tryVerify(() => subjectCards().length >= 2)
            // Mathematics: more than three attempts, three rows and the rest counted.
            const maths = subjectCards().find(card => card.subject === "Mathematics")
            verify(maths)
            compare(findAll(maths, "attemptRow").length, 3)
            verify(/^\+\d+ more attempts$/.test(findChild(maths, "moreAttempts").text))
            verify(findChild(maths, "moreAttempts").visible)
            verify(/^\d+ quizes$/.test(findChild(maths, "subjectCount").text))
        }

        function test_figuresAndBands() {
            answerWithTwoSubjects()
            openStudent("S-2", undefined)
            waitForState("performanceContent")
            compare(findChild(screen(), "performanceSubtitle").text, "Harjot Singh • S-2")
            compare(findChild(screen(), "averageText").text, "80.0%")
            compare(findChild(screen(), "averageLevel").text, "Good")
            verify(Qt.colorEqual(findChild(screen(), "averageLevel").color, AppTheme.warning))
            compare(findChild(screen(), "averageFace").name, "sentiment_satisfied")
            compare(statValue("totalQuizzesStat"), "7")
            compare(statValue("highestStat"), "100.0%")
            compare(statValue("lowestStat"), "12.5%")

            tryVerify(() => subjectCards().length === 2)
            const science = subjectCards()[0]
            compare(findChild(science, "subjectPercentage").text, "65.0%")
            verify(Qt.colorEqual(findChild(science, "subjectPercentage").color, AppTheme.warning))
            compare(findChild(science, "subjectCount").text, "2 quizes")
            const rows = findAll(science, "attemptRow")
            compare(rows.length, 2)
            compare(findChild(rows[1], "attemptTopics").text, "ਨਾਂਵ, संज्ञा")
            verify(Qt.colorEqual(findChild(rows[0], "attemptScore").color, AppTheme.success))
            verify(Qt.colorEqual(findChild(rows[1], "attemptScore").color, AppTheme.error))
            verify(!findChild(science, "moreAttempts").visible)

            const hindi = subjectCards()[1]
            compare(findChild(hindi, "subjectPercentage").text, "0.0%")
            verify(Qt.colorEqual(findChild(hindi, "subjectPercentage").color, AppTheme.error))
            compare(findChild(hindi, "subjectCount").text, "0 quizes")
            compare(findAll(hindi, "attemptRow").length, 0)
        }

        function test_backReturnsToTheSameQuiz() {
            openStudent("11302", "Class 10 A")
            waitForState("performanceContent")
            const back = findChild(screen(), "performanceBackButton")
            compare(back.Accessible.name, "Back")
            back.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryVerify(() => findChild(shell, "quizResultDetailsScreen") !== null)
            compare(dashboard().screenKey, "quiz-results-details")
            compare(dashboard().quizData.quizId, 2101)
        }
    }
}
