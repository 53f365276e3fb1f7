pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Qt.labs.qmlmodels
import Orvanta

// Parts inside contentItem carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// The teacher's quizzes grouped by class and section, one card per quiz, with its question paper,
// its results and its review.
Item {
    id: screen

    // Opens a quiz's results in the dashboard, with the navigation map of the card.
    signal viewResults(var quizData)

    // The server ended the session: the dashboard signs out and opens the login.
    signal signInAgain()

    objectName: "quizListScreen"

    property QuizListController controller: QuizListController {
        api: App.api
        notifier: NotificationService
        preferences: App.preferences
        folderPicker: folderPicker.picker
    }

    // Back from a quiz's results (its navigation map): once the list is in, that quiz's group opens
    // and the keyboard is on its Results button, with the ring when the step was a key.
    property var returnTo: ({})
    property int arrivalReason: Qt.OtherFocusReason
    Component.onCompleted: arrivalReason = InputModality.focusReason()
    Connections {
        target: screen.controller
        enabled: screen.returnTo.quizId !== undefined
        function onStateChanged() {
            if (screen.controller.state === ViewState.Content)
                screen.returnToQuiz()
        }
    }

    function returnToQuiz() {
        const quiz = returnTo
        returnTo = ({})
        if (controller.expandedClasses.indexOf(quiz.className) < 0)
            controller.toggleClass(quiz.className)
        const row = controller.rows.rowOfQuiz(quiz.quizId)
        if (row < 0)
            return
        groupList.positionViewAtIndex(row, ListView.Contain)
        const card = groupList.itemAtIndex(row)
        if (card)
            card.focusResults(arrivalReason)
    }

    FolderPickerDialog {
        id: folderPicker

        objectName: "quizPaperFolderPicker"
    }

    QuizPrintDialog {
        id: printDialog

        form: screen.controller.printForm
    }
    QuizReprintDialog {
        form: screen.controller.printForm
        opener: printDialog.focusReturn.opener
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        // Covered by the review page while it is open, and out of the accessibility tree with it.
        visible: !reviewPage.visible

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 20
            spacing: 12

            StyledText {
                Layout.fillWidth: true
                textStyle: AppTheme.heading2
                text: "My Quizzes"
            }
            Row {
                objectName: "quizListHeaderButtons"
                spacing: 12
                visible: screen.controller.state === ViewState.Content

                OutlineButton {
                    objectName: "expandAllButton"
                    iconName: "unfold_more"
                    caption: "Expand All"
                    onActivated: screen.controller.expandAll()
                }
                OutlineButton {
                    objectName: "collapseAllButton"
                    iconName: "unfold_less"
                    caption: "Collapse All"
                    onActivated: screen.controller.collapseAll()
                }
                OutlineButton {
                    objectName: "refreshButton"
                    iconName: "refresh"
                    caption: "Refresh"
                    onActivated: screen.controller.refresh()
                }
            }
        }

        SectionStateView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            name: "quizList"
            viewState: screen.controller.state
            loadingText: "Loading quizzes..."
            errorText: screen.controller.errorMessage
            emptyIcon: "quiz"
            emptyTitle: "No Quizzes Found"
            emptyText: "Create your first quiz to get started"
            onRetry: screen.controller.refresh()
            sessionEnded: screen.controller.sessionEnded
            onSignInAgain: screen.signInAgain()

            // 4. The groups.
            ListView {
                id: groupList

                objectName: "quizGroupList"
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: screen.controller.rows
                cacheBuffer: 400
                // Rows are made anew, not reused: a row kept for reuse is only hidden, and a screen
                // reader that meets it then keeps it as an object with no place on screen (Qt tells
                // the place only of what is shown), also once the row shows again.
                reuseItems: false
                // No current row: the view would give the focus to the current row's item (taking it
                // from the header just opened) and keep that row made when it is far out of sight.
                currentIndex: -1

                ScrollBar.vertical: ScrollBar {}

                // Tab goes through the rows in the order they are drawn.
                ReadingOrder { view: groupList }

                delegate: DelegateChooser {
                    role: "kind"

                    DelegateChoice {
                        roleValue: "header"

                        Item {
                            id: headerRow

                            required property string title
                            required property bool expanded

                            width: ListView.view.width
                            // A closed group keeps 12 below it; an open one 12 before its cards.
                            height: classHeader.height + 12

                            ClassHeader {
                                id: classHeader

                                width: parent.width
                                title: headerRow.title
                                expanded: headerRow.expanded
                                onActivated: screen.controller.toggleClass(headerRow.title)
                            }
                        }
                    }
                    DelegateChoice {
                        roleValue: "card"

                        Item {
                            id: cardRow

                            required property string title
                            required property int group
                            required property int index
                            required property var quiz
                            required property bool last

                            width: ListView.view.width
                            // 12 between the cards of a group, 20 after its last.
                            height: card.implicitHeight + (last ? 20 : 12)

                            function focusResults(reason) { card.focusResults(reason) }

                            QuizCard {
                                id: card

                                width: Math.min(screen.controller.cardWidth(Window.width), parent.width)
                                groupTitle: cardRow.title
                                quiz: cardRow.quiz
                                downloading: screen.controller.isDownloading
                                onDownloadClicked: screen.controller.downloadPaper(cardRow.group, cardRow.index)
                                onResultsClicked: screen.viewResults(screen.controller.resultsNavigation(cardRow.group, cardRow.index))
                                onReviewClicked: screen.openReview(cardRow.quiz.quizId)
                                onPrintClicked: screen.controller.openPrintDialog(cardRow.group, cardRow.index)
                            }
                        }
                    }
                }
            }
        }
    }

    function openReview(quizId) {
        reviewPage.quizId = quizId
        reviewPage.open()
    }

    // The review, as a page of its own over the whole window; closing it comes back to this list.
    Popup {
        id: reviewPage

        property var quizId
        // What a screen reader calls the page (read by the accessibility factory).
        readonly property string accessibleName: "Quiz review"

        objectName: "quizReviewPage"
        parent: T.Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        modal: true
        dim: false
        focus: true
        closePolicy: Popup.CloseOnEscape
        background: null

        // Closing gives the keyboard back to where it was on the list (the card's Review button).
        readonly property FocusReturn focusReturn: FocusReturn { popup: reviewPage }

        // Made while the page is open and dropped when it closes. (A Loader can't make a component
        // bound to this file in Qt 6.4: it gives the item a context of its own.)
        Repeater {
            model: reviewPage.visible ? 1 : 0

            QuizReviewScreen {
                width: reviewPage.availableWidth
                height: reviewPage.availableHeight
                quizId: reviewPage.quizId
                onCloseRequested: reviewPage.close()
                onSignInAgain: {
                    reviewPage.close()
                    screen.signInAgain()
                }
            }
        }
    }

    component ClassHeader: ButtonBase {
        id: header

        property string title
        property bool expanded

        objectName: "classHeader-" + title
        implicitHeight: 52
        caption: title
        focusRadius: 8
        checkable: false
        // Read by the accessibility factory: reported expanded or collapsed.
        readonly property bool accessibleExpanded: expanded

        background: Rectangle {
            radius: 8
            color: header.lit ? AppTheme.brandTint5 : AppTheme.surface
            border.width: header.expanded ? 2 : 1
            border.color: header.expanded ? AppTheme.brand : AppTheme.border
            Behavior on color { ColorAnimation { duration: 150 } }
            Behavior on border.color { ColorAnimation { duration: 150 } }
        }
        contentItem: Item {
            Row {
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 16
                spacing: 8

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: header.expanded ? "keyboard_arrow_down" : "keyboard_arrow_right"
                    size: 24
                    color: AppTheme.brand
                }
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: AppTheme.heading3
                    color: AppTheme.brand
                    text: header.title
                }
            }
        }
    }
}
