import QtQuick
import QtTest
import OrvantaTest

// What the screen tests share.
TestCase {
    when: windowShown

    // Quick clicks at a new place count as a double click (which a button does not take as a
    // click) unless the pointer moves there first, as a real one does.
    function click(item) {
        mouseMove(item)
        mouseClick(item)
    }

    // What the mouse wheel does: every flickable around the item scrolls until the item shows.
    function scrollIntoView(item) {
        // Cards that just appeared are laid out at the next polish.
        wait(20)
        for (let p = item.parent; p; p = p.parent) {
            if (p.contentY === undefined || !p.contentItem || p.contentHeight === undefined)
                continue
            const pos = item.mapToItem(p.contentItem, 0, 0)
            if (pos.y < p.contentY || pos.y + item.height > p.contentY + p.height)
                p.contentY = Math.max(0, Math.min(pos.y - 8, p.contentHeight - p.height))
        }
        // Polished, not rendered: a still screen renders no new frame to wait for.
        waitForItemPolished(item)
    }

    // Every item under item with this objectName (cards made by repeaters and views included).
    function findAll(item, name) {
        let found = []
        if (item.objectName === name)
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            found = found.concat(findAll(item.children[i], name))
        return found
    }

    // Shown texts a screen reader cannot read, in the window and its open popups: [] when none.
    function unreadTexts(item) {
        return TestBackend.unreadTexts(item.Window.contentItem)
    }

    // Signs the demo teacher in on a fresh shell and waits for the dashboard.
    function signIn(shell) {
        tryVerify(() => findChild(shell, "teacherLogin") !== null)
        const form = findChild(shell, "teacherLogin").form
        form.email = "demo.teacher@orvanta.test"
        form.password = "orvanta123"
        form.submitLogin()
        tryVerify(() => findChild(shell, "teacherDashboard") !== null, 5000)
        TestBackend.clearNotifications()
    }

    // "title | message" of every notification on screen, newest first.
    function notificationTexts(shell) {
        const list = findChild(shell, "notificationList")
        const result = []
        for (let i = 0; i < list.count; ++i) {
            const card = list.itemAtIndex(i)
            if (card)
                result.push(card.title + " | " + card.message)
        }
        return result
    }
}
