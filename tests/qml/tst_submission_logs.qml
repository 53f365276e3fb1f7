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

        name: "SubmissionLogs"

        property var shell
        readonly property string stateNow: shell && screen() ? visibleState() : ""
        readonly property int shownCount: shell && screen() ? controller().submissionCount : -1

        function init() {
            TestBackend.resetAll()
            shell = createTemporaryObject(shellComponent, root)
            signIn(shell)
            // The dashboard opens on the submission logs.
            tryVerify(() => screen() !== null)
        }

        function screen() { return findChild(shell, "submissionLogsScreen") }
        function controller() { return screen().controller }
        function list() { return findChild(screen(), "submissionList") }
        function visibleState() {
            for (const state of ["submissionLogsLoading", "submissionLogsError", "submissionLogsEmpty", "submissionList"]) {
                if (findChild(screen(), state).visible)
                    return state
            }
            return ""
        }
        // The list's footer is not a QObject child of anything: found among the list's items.
        function footerItem(name) { return findAll(list(), name)[0] }
        function shownCards() { return findAll(list(), "submissionCard").filter(c => c.visible) }
        function logRequests() { return TestBackend.requestCount("GET", "/teacher/my-submission-logs") }
        function waitForList() { tryCompare(test, "stateNow", "submissionList", 5000) }
        function scrollToEnd() {
            list().positionViewAtEnd()
            list().contentY = list().originY + list().contentHeight - list().height
        }

        // A page of the answer's shape with these records.
        function page(records, current, last) {
            return JSON.stringify({ success: true, data: {
                submissions: { data: records },
                pagination: { current_page: current, last_page: last },
                summary: { total_submissions: 99, total_questions_submitted: 10, total_questions_accepted: 0,
                           pending_submissions: 1, acceptance_rate: 0 } } })
        }
        function record(id, status, accepted, reason) {
            return { id: id, language: "english", submitted_questions: 12, accepted_questions: accepted,
                     status: status, rejection_reason: reason, submitted_at: "2025-01-05T10:00:00Z",
                     topic: { class_number: 10, subject: "science", topic: "light and its reflection" } }
        }

        function test_firstPageShown() {
            waitForList()
            compare(logRequests(), 1)
            compare(controller().submissionCount, 10)
            compare(controller().currentPage, 1)
            // The summary of all 45, with the pending box.
            verify(findChild(screen(), "summaryHeader").visible)
            compare(findChild(findChild(screen(), "summarySubmissions"), "summaryValue").text, "45")
            verify(findChild(screen(), "pendingBox").visible)
            compare(findChild(screen(), "pendingText").text, "10 submissions")
            // Two cards a row, newest first.
            const cards = shownCards().sort((a, b) => a.mapToItem(list(), 0, 0).y - b.mapToItem(list(), 0, 0).y
                                                      || a.x - b.x)
            verify(cards.length >= 2)
            compare(cards[0].x, 0)
            fuzzyCompare(cards[1].x, (list().width + 12) / 2, 0.5)
            fuzzyCompare(cards[0].width, (list().width - 12) / 2, 0.5)
            compare(findChild(cards[0], "statusLabel").text, "Pending")
            // The seed's newest is 35 minutes older than the server.
            verify(/^\d+ minutes ago$/.test(findChild(cards[0], "dateText").text))
            verify(!footerItem("noMoreText").visible)
            verify(findChild(screen(), "refreshButton").enabled)
        }

        function test_scrollingToTheEndLoadsOnePage() {
            waitForList()
            const records = []
            for (let i = 0; i < 10; ++i)
                records.push(record(900 + i, "pending", 0, null))
            TestBackend.enqueue("GET", "/teacher/my-submission-logs", 200, page(records, 2, 5), 800)
            scrollToEnd()
            tryVerify(() => footerItem("loadingMore").visible, 2000)
            compare(logRequests(), 2)
            // More movement while it loads asks for nothing more.
            list().contentY -= 50
            scrollToEnd()
            tryCompare(test, "shownCount", 20, 5000)
            verify(!footerItem("loadingMore").visible)
            wait(400)
            compare(logRequests(), 2)
            compare(controller().currentPage, 2)
        }

        function test_everyPageThenTheEnd() {
            waitForList()
            for (let pageNumber = 2; pageNumber <= 5; ++pageNumber) {
                scrollToEnd()
                tryCompare(test, "shownCount", Math.min(45, pageNumber * 10), 5000)
            }
            tryVerify(() => !controller().isLoadingMore)
            scrollToEnd()
            tryVerify(() => footerItem("noMoreText").visible, 2000)
            wait(300)
            compare(logRequests(), 5)
            verify(!controller().hasMore)
        }

        function test_refreshStartsAgainFromPageOne() {
            waitForList()
            scrollToEnd()
            tryCompare(test, "shownCount", 20, 5000)
            TestBackend.enqueue("GET", "/teacher/my-submission-logs", 200,
                                page([record(1, "processed", 0, "Copied from the textbook.")], 1, 1), 600)
            click(findChild(screen(), "refreshButton"))
            compare(test.stateNow, "submissionLogsLoading")
            verify(!findChild(screen(), "refreshButton").enabled)
            // The summary stays until the new one arrives.
            verify(findChild(screen(), "summaryHeader").visible)
            compare(findChild(findChild(screen(), "summarySubmissions"), "summaryValue").text, "45")
            waitForList()
            compare(controller().currentPage, 1)
            compare(controller().submissionCount, 1)
            compare(findChild(findChild(screen(), "summarySubmissions"), "summaryValue").text, "99")
            compare(findChild(screen(), "pendingText").text, "1 submission")
            // A processed batch with nothing accepted: rejected, with its reason.
            const card = shownCards()[0]
            compare(findChild(card, "statusLabel").text, "Rejected")
            verify(findChild(card, "rejectionBox").visible)
            compare(findChild(findChild(card, "rejectionBox"), "noticeText").text,
                    "Rejection reason: Copied from the textbook.")
            verify(!findChild(card, "reviewBox").visible)
            compare(findAll(card, "detailChip").map(c => c.text), ["Language: English", "Submitted: 12", "Accepted: 0"])
            verify(footerItem("noMoreText").visible)
            compare(logRequests(), 3)
        }

        function test_errorBlockAndRetry() {
            waitForList()
            TestBackend.enqueue("GET", "/teacher/my-submission-logs", 500, "<html>down</html>")
            click(findChild(screen(), "refreshButton"))
            tryCompare(test, "stateNow", "submissionLogsError", 5000)
            compare(findChild(screen(), "submissionLogsErrorText").text, "Failed to load submission logs: 500")
            verify(findChild(screen(), "refreshButton").enabled)
            click(findChild(screen(), "retryButton"))
            waitForList()
            compare(controller().submissionCount, 10)
            compare(logRequests(), 3)
        }

        // A submission made meanwhile pushes the first page's last record onto the second: it shows once.
        function test_aRecordAlreadyListedShowsOnce() {
            waitForList()
            const listed = controller().submissions
            const records = []
            for (let i = 0; i < 10; ++i)
                records.push(record(900 + i, "pending", 0, null))
            TestBackend.enqueue("GET", "/teacher/my-submission-logs", 200, page(records, 2, 5))
            scrollToEnd()
            tryVerify(() => controller().currentPage === 2 && !controller().isLoadingMore, 5000)
            compare(controller().submissionCount, 20)
            // The second page's first record again, then a new one.
            const extra = [record(900, "pending", 0, null), record(950, "pending", 0, null)]
            TestBackend.enqueue("GET", "/teacher/my-submission-logs", 200, page(extra, 3, 5))
            scrollToEnd()
            tryVerify(() => controller().currentPage === 3 && !controller().isLoadingMore, 5000)
            compare(controller().submissionCount, 21)
            compare(listed.rowCount(), 21)
        }

        // A session the server no longer knows: the screen's words with "Retry" and "Sign in again";
        // the stored session stays until the button is pressed, which opens the login with the e-mail
        // filled in and comes back here after signing in.
        function test_sessionEndedOffersSignInAgain() {
            waitForList()
            TestBackend.enqueue("GET", "/teacher/my-submission-logs", 401, '{"success":false,"message":"Unauthenticated."}')
            click(findChild(screen(), "refreshButton"))
            tryCompare(test, "stateNow", "submissionLogsError", 5000)
            compare(findChild(screen(), "submissionLogsErrorText").text, "Failed to load submission logs: 401")
            const again = findChild(findChild(screen(), "submissionLogsError"), "signInAgainButton")
            verify(again.visible)
            verify(findChild(screen(), "retryButton").visible)
            compare(TestBackend.accessible(again).name, "Sign in again")
            verify(TestBackend.storedToken().length > 0)
            compare(unreadTexts(screen()), [])

            // Retry that succeeds: no more "Sign in again".
            click(findChild(screen(), "retryButton"))
            waitForList()
            TestBackend.enqueue("GET", "/teacher/my-submission-logs", 401, '{"success":false,"message":"Unauthenticated."}')
            click(findChild(screen(), "refreshButton"))
            tryCompare(test, "stateNow", "submissionLogsError", 5000)

            again.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            tryVerify(() => findChild(shell, "teacherLogin") !== null, 5000)
            compare(TestBackend.storedToken(), "")
            const login = findChild(shell, "teacherLogin")
            compare(login.form.email, "demo.teacher@orvanta.test")
            login.form.password = "orvanta123"
            login.form.submitLogin()
            tryVerify(() => screen() !== null, 5000)
            waitForList()
        }

        function test_emptyAndUnderReview() {
            waitForList()
            TestBackend.enqueue("GET", "/teacher/my-submission-logs", 200, page([], 1, 1))
            click(findChild(screen(), "refreshButton"))
            tryCompare(test, "stateNow", "submissionLogsEmpty", 5000)
            verify(!footerItem("noMoreText").visible)

            TestBackend.enqueue("GET", "/teacher/my-submission-logs", 200,
                                page([record(1, "pending", 0, "Checking the spellings."), record(2, "processed", 12, null),
                                      record(3, "pending", 0, null)], 1, 1))
            click(findChild(screen(), "refreshButton"))
            waitForList()
            tryCompare(test, "cardCount", 3)
            const byLabel = {}
            for (const card of shownCards())
                byLabel[findChild(card, "statusLabel").text] = card
            verify(findChild(byLabel["Under review"], "reviewBox").visible)
            compare(findChild(findChild(byLabel["Under review"], "reviewBox"), "noticeText").text,
                    "This submission is under review by the admin team.")
            verify(!findChild(byLabel["Under review"], "rejectionBox").visible)
            compare(findAll(byLabel["Processed"], "detailChip").length, 3)
            compare(findAll(byLabel["Pending"], "detailChip").length, 2)
            // Seven submissions would fill four rows; three fill two, the last with a left card only.
            compare(list().count, 2)
            compare(findChild(byLabel["Pending"], "cardTitle").text, "Class 10 • Science")
            compare(findChild(byLabel["Pending"], "chapter").text, "Light And Its Reflection")
        }
        readonly property int cardCount: shell && screen() && list() ? shownCards().length : 0

        function test_keyboard() {
            waitForList()
            // Tab reaches the list; End scrolls to its end, which loads the next page.
            const refresh = findChild(screen(), "refreshButton")
            refresh.forceActiveFocus()
            verify(refresh.visualFocus || refresh.activeFocus)
            keyClick(Qt.Key_Tab)
            verify(list().activeFocus)
            keyClick(Qt.Key_End)
            tryCompare(test, "shownCount", 20, 5000)
            // Space on Refresh starts again.
            refresh.forceActiveFocus()
            keyClick(Qt.Key_Space)
            waitForList()
            compare(controller().submissionCount, 10)
            compare(refresh.Accessible.name, "Refresh")
            compare(list().Accessible.name, "Submissions")
            verify(/^Pending, \d+ minutes ago\. Class \d+ • /.test(shownCards()[0].Accessible.name))
        }
    }
}
