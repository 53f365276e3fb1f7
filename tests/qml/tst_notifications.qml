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

        // The messages on the cards, oldest first.
        readonly property string shown: list() ? messages().join(",") : ""

        name: "Notifications"

        property var shell

        function init() {
            TestBackend.resetAll()
            shell = createTemporaryObject(shellComponent, root)
            tryVerify(() => findChild(shell, "teacherLogin") !== null)
            TestBackend.clearNotifications()
            TestBackend.holdNotificationClock()
        }

        function list() { return findChild(shell, "notificationList") }
        function messages() {
            const result = []
            for (let i = 0; i < list().count; ++i)
                result.push(list().itemAtIndex(i).message)
            return result
        }

        function test_fiveStackNewestOnTopAndLeaveOldestFirst() {
            for (let i = 1; i <= 5; ++i) {
                TestBackend.notify(i % 4, "Message " + i, "Title " + i)
                TestBackend.advanceNotificationClock(150)
            }
            compare(list().count, 5)
            tryVerify(() => list().itemAtIndex(4) !== null)
            // The entrance slides finish (they run on the real clock).
            for (let i = 0; i < 5; ++i)
                tryCompare(list().itemAtIndex(i), "x", 0)
            // Newest on top: each card stands above the one before it.
            for (let i = 1; i < 5; ++i) {
                const older = list().itemAtIndex(i - 1)
                const newer = list().itemAtIndex(i)
                verify(newer.mapToItem(root, 0, 0).y < older.mapToItem(root, 0, 0).y)
            }
            const lowest = list().itemAtIndex(0)
            compare(lowest.mapToItem(root, 0, lowest.height).y, root.height)
            compare(lowest.mapToItem(root, 0, 0).x, 10)
            compare(lowest.width, 280)
            // The first was raised 750 ms ago: each leaves 3 s after it came, oldest first.
            TestBackend.advanceNotificationClock(2249)
            tryCompare(test, "shown", "Message 1,Message 2,Message 3,Message 4,Message 5")
            TestBackend.advanceNotificationClock(1)
            tryCompare(test, "shown", "Message 2,Message 3,Message 4,Message 5")
            TestBackend.advanceNotificationClock(150)
            tryCompare(test, "shown", "Message 3,Message 4,Message 5")
            TestBackend.advanceNotificationClock(450)
            compare(list().count, 0)
        }

        function test_closingByHandLeavesTheOthers() {
            TestBackend.notify(0, "First", "Success")
            TestBackend.notify(1, "Second", "Error")
            TestBackend.notify(2, "Third", "Warning")
            tryVerify(() => list().itemAtIndex(2) !== null)
            // Let the entrance slide finish, or the click lands where the button was.
            tryCompare(list().itemAtIndex(1), "x", 0)
            const close = findChild(list().itemAtIndex(1), "notificationClose")
            compare(close.Accessible.name, "Close notification")
            click(close)
            tryCompare(test, "shown", "First,Third", 100)
            // Its time running out later removes nothing else.
            TestBackend.advanceNotificationClock(2000)
            TestBackend.notify(3, "Fourth", "Info")
            tryCompare(test, "shown", "First,Third,Fourth")
            TestBackend.advanceNotificationClock(1000)
            tryCompare(test, "shown", "Fourth")
            TestBackend.advanceNotificationClock(2000)
            compare(list().count, 0)
        }

        function test_longMessageShowsTwoLines() {
            TestBackend.notify(1, "One two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen seventeen eighteen nineteen twenty", "Error")
            tryVerify(() => list().itemAtIndex(0) !== null)
            const text = findChild(list().itemAtIndex(0), "notificationMessage")
            verify(text.truncated)
            compare(text.lineCount, 2)
        }

        function test_cardsSurviveTheShellRebuild() {
            TestBackend.notify(0, "Before the rebuild", "Success")
            TestBackend.setAccessibility(1.25, false)
            tryVerify(() => findChild(shell, "teacherLogin") !== null)
            tryCompare(test, "shown", "Before the rebuild")
        }
    }
}
