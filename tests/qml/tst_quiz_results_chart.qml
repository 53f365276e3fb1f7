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

        name: "QuizResultsChart"

        property var shell

        // Scores 9, 7 and 7, and one student who did not attempt the quiz.
        readonly property string nineSevenSeven: JSON.stringify({ success: true, data: [
            { student_id: 3, student_name: "charan", has_attempted: true, score: 7 },
            { student_id: 1, student_name: "amrit KAUR", has_attempted: true, score: 9 },
            { student_id: 2, has_attempted: true, score: 7 },
            { student_id: 4, student_name: "Zoya", has_attempted: false }
        ] })

        function init() {
            TestBackend.resetAll()
            shell = createTemporaryObject(shellComponent, root)
            signIn(shell)
        }

        function dashboard() { return findChild(shell, "teacherDashboard").controller }
        function screen() { return findChild(shell, "quizResultDetailsScreen") }
        function chart() { return findChild(screen(), "scoreChart") }
        function bars() {
            const found = []
            for (let i = 0; ; ++i) {
                const bar = findChild(chart(), "chartBar-" + i)
                if (!bar)
                    return found
                found.push(bar)
            }
        }
        function openResults(quizId, quizSize, body) {
            if (body)
                TestBackend.enqueue("GET", "/teacher/quiz/" + quizId + "/results", 200, body)
            dashboard().navigateToQuizResults({ quizId: quizId, quizSize: quizSize, quizTitle: "Science",
                                                className: "Class 10 A", subjectName: "Science", topics: [] })
            tryVerify(() => screen() !== null && screen().controller.state === ViewState.Content, 5000)
            waitForItemPolished(chart())
        }
        function focused() { return root.Window.activeFocusItem }

        function test_theChartAfterALoad_data() {
            return [
                { tag: "10 questions: a bar per score", size: 10, bars: 11, bar: 7, label: "7",
                  name: "Score 7 of 10: 2 students", average: "Average 7.7", tone: AppTheme.warning },
                { tag: "15 questions: ten bands", size: 15, bars: 10, bar: 6, label: "60–69 %",
                  name: "60–69 %: 1 student", average: "Average 51.1 %", tone: AppTheme.warning },
                { tag: "15 questions: the top band", size: 15, bars: 10, bar: 9, label: "90–100 %",
                  name: "90–100 %: 0 students", average: "Average 51.1 %", tone: AppTheme.success },
            ]
        }

        function test_theChartAfterALoad(data) {
            openResults(77, data.size, nineSevenSeven)
            verify(chart().visible)
            compare(chart().Accessible.name, "Score Distribution")
            verify(chart().Accessible.description.startsWith("Class average "))
            const shown = bars()
            compare(shown.length, data.bars)
            const bar = shown[data.bar]
            compare(bar.Accessible.name, data.name)
            compare(findChild(bar, "barLabel").text, data.label)
            verify(Qt.colorEqual(bar.tone, data.tone))
            compare(findChild(chart(), "chartAverageText").text, data.average)
            verify(findChild(chart(), "chartAverage").visible)
            verify(!findChild(chart(), "chartNote").visible)
            // Bars stand on one base line, the fullest the tallest.
            const heights = shown.map(b => findChild(b, "barCount").y)
            verify(Math.min(...heights) < Math.max(...heights))
        }

        function test_arrowKeysMoveBetweenTheBars() {
            openResults(77, 10, nineSevenSeven)
            chart().forceActiveFocus(Qt.TabFocusReason)
            compare(focused().objectName, "chartBar-0")
            verify(findChild(focused(), "barFocusRing").visible)
            keyClick(Qt.Key_Right)
            compare(focused().objectName, "chartBar-1")
            verify(findChild(focused(), "barFocusRing").visible)
            verify(!findChild(bars()[0], "barFocusRing").visible)
            keyClick(Qt.Key_End)
            compare(focused().objectName, "chartBar-10")
            compare(focused().Accessible.name, "Score 10 of 10: 0 students")
            keyClick(Qt.Key_Right)
            compare(focused().objectName, "chartBar-10")
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Left)
            compare(focused().Accessible.name, "Score 7 of 10: 2 students")
            keyClick(Qt.Key_Home)
            keyClick(Qt.Key_Left)
            compare(focused().objectName, "chartBar-0")

            // A click picks a bar as well.
            click(bars()[9])
            compare(focused().objectName, "chartBar-9")
        }

        function test_tabReachesTheChart() {
            openResults(77, 10, nineSevenSeven)
            findChild(screen(), "downloadExcelButton").forceActiveFocus()
            let steps = 0
            while (!focused().objectName.startsWith("chartBar-") && steps < 12) {
                keyClick(Qt.Key_Tab)
                ++steps
            }
            compare(focused().objectName, "chartBar-0")
            keyClick(Qt.Key_Tab)
            verify(!focused().objectName.startsWith("chartBar-"))
        }

        function test_nothingToChart_data() {
            return [
                { tag: "nobody attempted", size: 10, body: JSON.stringify({ success: true, data: [
                      { student_id: 4, student_name: "Zoya", has_attempted: false }] }),
                  bars: 11, note: "No scores yet: nobody has attempted this quiz" },
                { tag: "no questions", size: 0, body: "", bars: 0, note: "No chart: this quiz has no questions" },
            ]
        }

        function test_nothingToChart(data) {
            openResults(data.size === 0 ? 2101 : 77, data.size, data.body)
            compare(bars().length, data.bars)
            const note = findChild(chart(), "chartNote")
            verify(note.visible)
            compare(note.text, data.note)
            verify(!findChild(chart(), "chartAverage").visible)
            compare(chart().Accessible.description, data.note)
            compare(chart().activeFocusOnTab, data.bars > 0)
            for (const bar of bars())
                compare(bar.fraction, 0)
        }
    }
}
