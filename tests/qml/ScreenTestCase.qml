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

    // Every item under item with this objectName (cards made by repeaters and views included).
    function findAll(item, name) {
        let found = []
        if (item.objectName === name)
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            found = found.concat(findAll(item.children[i], name))
        return found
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
