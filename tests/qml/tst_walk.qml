import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtTest
import Orvanta
import OrvantaTest

// A new teacher's first hour, once by mouse alone and once by keyboard alone: a quiz for one class,
// its end date picked in the calendar, then one for another class straight away, then the paper
// of the first saved into a folder chosen in the folder dialog.
Item {
    id: root

    readonly property Item overlayItem: T.Overlay.overlay

    width: 1400
    height: 900

    Component {
        id: shellComponent
        AppShell { anchors.fill: parent }
    }

    ScreenTestCase {
        name: "Walk"

        property var shell
        property bool byKeyboard

        function init() {
            TestBackend.resetAll()
            shell = createTemporaryObject(shellComponent, root)
            signIn(shell)
        }

        function overlay() { return root.overlayItem }
        function setup() { return findChild(shell, "quizCreateScreen") }
        function inSetup(name) { return findChild(setup(), name) }

        // Tab until the control has the focus, as a keyboard user does.
        function tabTo(item) {
            for (let i = 0; i < 80 && !item.activeFocus; ++i)
                keyClick(Qt.Key_Tab)
            verify(item.activeFocus, "Tab never reached " + item.objectName)
        }
        // The teacher uses the control: a click where it is drawn, or Tab to it and Space.
        function use(item) {
            if (byKeyboard) {
                tabTo(item)
                keyClick(Qt.Key_Space)
            } else {
                scrollIntoView(item)
                click(item)
            }
        }

        function setUpQuiz(classNumber, subject, topicId) {
            use(inSetup("classButton-" + classNumber))
            tryVerify(() => inSetup("sectionButton-A") && inSetup("sectionButton-A").visible)
            use(inSetup("sectionButton-A"))
            const dropdown = inSetup("subjectDropdown")
            tryVerify(() => dropdown.enabled && !setup().controller.isLoadingTopics, 5000)
            use(dropdown)
            const entry = () => findChild(overlay(), "subjectItem-" + subject)
            tryVerify(() => entry() !== null && entry().visible)
            if (byKeyboard) {
                for (let i = 0; i < 12 && !entry().current; ++i)
                    keyClick(Qt.Key_Down)
                keyClick(Qt.Key_Return)
            } else {
                click(entry())
            }
            tryCompare(setup().controller, "selectedSubject", subject)
            use(inSetup("languageButton-English"))
            const tile = () => inSetup("topicTile-" + topicId)
            tryVerify(() => tile() !== null && tile().visible, 5000)
            use(tile())
            tryCompare(setup().controller, "selectedTopicCount", 1)

            // The end date: two days on, picked in the calendar.
            const end = inSetup("endsAtButton")
            use(end)
            tryVerify(() => end.datePicker.opened)
            const target = new Date()
            target.setDate(target.getDate() + 2)
            if (byKeyboard) {
                keyClick(Qt.Key_Right)
                keyClick(Qt.Key_Right)
                keyClick(Qt.Key_Return)
            } else {
                const grid = end.datePicker.contentItem
                if (target.getMonth() !== new Date().getMonth())
                    click(findChild(grid, "nextMonth"))
                click(findChild(grid, "day-" + target.getDate()))
                click(findChild(grid, "dateOk"))
            }
            tryVerify(() => end.timePicker.opened)
            if (byKeyboard)
                keyClick(Qt.Key_Return)
            else
                click(findChild(end.timePicker.contentItem, "timeOk"))
            tryVerify(() => !end.timePicker.opened)
            compare(findChild(end, "dateTimeText").text, Qt.formatDate(target, "dd/MM/yyyy") + " 23:59")
            verify(!inSetup("scheduleError") || !inSetup("scheduleError").visible)

            const create = inSetup("createQuizButton")
            tryVerify(() => create.enabled)
            use(create)
            tryVerify(() => notificationTexts(shell).some(text => text.endsWith("Quiz created successfully")), 5000)
            TestBackend.clearNotifications()
        }

        function test_firstHour_data() {
            return [{ tag: "mouse", keyboard: false }, { tag: "keyboard", keyboard: true }]
        }
        function test_firstHour(data) {
            byKeyboard = data.keyboard
            // The dashboard takes the keyboard at once.
            tryVerify(() => findChild(shell, "entry-submissions-log").activeFocus)
            use(findChild(shell, "entry-setup-quiz"))
            tryVerify(() => setup() !== null && !setup().controller.isLoading && inSetup("classButton-9") !== null, 5000)

            setUpQuiz("9", "Science", 9201)
            // Every class is still offered: the next quiz is for class 10 at once.
            setUpQuiz("10", "Mathematics", 10101)
            compare(TestBackend.requestCount("POST", "/teacher/create-quiz"), 2)

            // The class 9 paper, into a folder made for it, chosen in the folder dialog.
            const home = TestBackend.makeFolders(["Papers " + data.tag + "/Class 9"])
            const folder = home + "/Papers " + data.tag
            use(findChild(shell, "entry-quiz-results"))
            const list = () => findChild(shell, "quizListScreen")
            tryVerify(() => list() !== null && list().controller.groupCount > 0, 5000)
            const header = () => findChild(list(), "classHeader-Class 9 A")
            tryVerify(() => header() !== null)
            use(header())
            const card = () => findChild(list(), "quizCard-2116")
            tryVerify(() => card() !== null)
            use(findChild(card(), "downloadButton"))

            const dialog = findChild(list(), "quizPaperFolderPicker").dialog
            tryVerify(() => dialog.opened)
            const path = findChild(dialog.contentItem, "quizPaperFolderPickerBrowserPath")
            if (byKeyboard) {
                tabTo(path)
                path.selectAll()
                TestBackend.commitText(path, folder)
                keyClick(Qt.Key_Return)
                compare(dialog.browser.folder, folder)
                use(findChild(dialog.contentItem, "quizPaperFolderPickerBrowserChoose"))
            } else {
                dialog.browser.open(home)
                const folders = findChild(dialog.contentItem, "quizPaperFolderPickerBrowserFolders")
                let row = null
                for (let i = 0; i < folders.count && !row; ++i) {
                    if (folders.itemAtIndex(i) && folders.itemAtIndex(i).name === "Papers " + data.tag)
                        row = folders.itemAtIndex(i)
                }
                click(row)
                compare(dialog.browser.folder, folder)
                click(findChild(dialog.contentItem, "quizPaperFolderPickerBrowserChoose"))
            }
            tryVerify(() => !dialog.visible)
            tryVerify(() => TestBackend.filesIn(folder).length === 1, 10000)
            verify(/^Quiz_Science_Class_9_A_.*\.pdf$/.test(TestBackend.filesIn(folder)[0]))
        }
    }
}
