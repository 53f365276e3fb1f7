import QtQuick
import QtTest
import Orvanta
import OrvantaTest

// The folder chooser as the quiz list meets it: it holds the window, one press asks once, and a
// folder that cannot take the paper is said before anything is fetched or drawn.
Item {
    id: root

    width: 1200
    height: 700

    Component {
        id: shellComponent
        AppShell { anchors.fill: parent }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    ScreenTestCase {
        id: test

        name: "FolderChooser"

        property var shell
        readonly property string shownMessages: shell ? notificationTexts(shell).join("\n") : ""

        function init() {
            TestBackend.resetAll()
            shell = createTemporaryObject(shellComponent, root)
            signIn(shell)
            click(findChild(shell, "entry-quiz-results"))
            tryVerify(() => screen() !== null)
            tryVerify(() => findChild(screen(), "quizGroupList").visible && card() !== null, 5000)
        }

        function screen() { return findChild(shell, "quizListScreen") }
        function controller() { return screen().controller }
        function card() { return findChild(screen(), "quizCard-2114") }
        function chooser() { return findChild(screen(), "quizPaperFolderPicker") }
        function spyOn(target, signalName) {
            return createTemporaryObject(spyComponent, test, { target: target, signalName: signalName })
        }

        // A press behind the open chooser changes nothing: not the section, not the download.
        function test_theChooserHoldsTheWindow() {
            click(findChild(card(), "downloadButton"))
            tryCompare(chooser().dialog, "opened", true)
            mouseClick(findChild(shell, "entry-submissions-log"))
            mouseClick(findChild(card(), "resultsButton"))
            wait(200)
            verify(screen() !== null)
            verify(chooser().dialog.opened)
            verify(chooser().picker.waiting)
            verify(controller().isDownloading)
            compare(shownMessages, "")
            keyClick(Qt.Key_Escape)
            tryCompare(test, "shownMessages", "Cancelled | PDF download cancelled", 2000)
        }

        // A double press on Download, on Print… and on its "Choose folder…" asks once and says no
        // "cancelled".
        function test_aDoublePressAsksOnce_data() {
            return [{ tag: "Download", print: false }, { tag: "Print…", print: true }]
        }
        function test_aDoublePressAsksOnce(data) {
            const asked = spyOn(chooser().picker, "openRequested")
            if (data.print) {
                mouseDoubleClickSequence(findChild(card(), "printButton"))
                const dialog = findChild(screen(), "quizPrintDialog")
                tryCompare(dialog, "opened", true)
                mouseDoubleClickSequence(findChild(dialog.contentItem, "printConfirm"))
            } else {
                mouseDoubleClickSequence(findChild(card(), "downloadButton"))
            }
            tryCompare(chooser().dialog, "opened", true)
            wait(300)
            compare(asked.count, 1)
            verify(chooser().dialog.opened)
            compare(shownMessages, "")
            chooser().dialog.reject()
            tryCompare(test, "shownMessages", "Cancelled | PDF download cancelled", 2000)
            compare(asked.count, 1)
        }

        // Said before the quiz is fetched: no retry can mend it.
        function test_aFolderThatCannotTakeThePaper_data() {
            return [{ tag: "Download", button: "downloadButton" }, { tag: "Print…", button: "printButton" }]
        }
        function test_aFolderThatCannotTakeThePaper(data) {
            click(findChild(card(), data.button))
            if (data.button === "printButton") {
                const dialog = findChild(screen(), "quizPrintDialog")
                tryCompare(dialog, "opened", true)
                click(findChild(dialog.contentItem, "printConfirm"))
            }
            tryCompare(chooser().dialog, "visible", true)
            chooser().dialog.selectedFolder = "file:///dev/null/papers"
            chooser().dialog.accept()
            tryCompare(test, "shownMessages", "PDF Generation Failed | Cannot save in /dev/null/papers: "
                                              + "/dev/null is a file, not a folder.", 2000)
            verify(!controller().isDownloading)
            compare(TestBackend.requestCount("GET", "/teacher/quiz/2114/details"), 0)
        }
    }
}
