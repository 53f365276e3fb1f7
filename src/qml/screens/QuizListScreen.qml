pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// The teacher's quizzes grouped by class and section, one card per quiz, with its question paper,
// its results and its review.
Item {
    id: screen

    // Opens a quiz's results in the dashboard, with the navigation map of the card.
    signal viewResults(var quizData)

    objectName: "quizListScreen"

    property QuizListController controller: QuizListController {
        api: App.api
        folderPicker: folderPicker.picker
    }

    FolderPickerDialog {
        id: folderPicker

        objectName: "quizPaperFolderPicker"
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

            // 4. The groups.
            ListView {
                id: groupList

                objectName: "quizGroupList"
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: screen.controller.groups
                cacheBuffer: 400

                ScrollBar.vertical: ScrollBar {}

                delegate: ClassSection {
                    width: ListView.view.width
                    controller: screen.controller
                    cardWidth: screen.controller.cardWidth(Window.width)
                    onResultsRequested: (quizData) => screen.viewResults(quizData)
                    onReviewRequested: (quizId) => screen.openReview(quizId)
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
        property Item returnFocus: null
        property bool returnVisibly: false
        onAboutToShow: {
            returnFocus = screen.Window.activeFocusItem
            const control = returnFocus as T.Control
            returnVisibly = control !== null && control.visualFocus
        }
        onClosed: {
            if (returnFocus)
                returnFocus.forceActiveFocus(returnVisibly ? Qt.TabFocusReason : Qt.OtherFocusReason)
            returnFocus = null
        }

        // Made while the page is open and dropped when it closes. (A Loader can't make a component
        // bound to this file in Qt 6.4: it gives the item a context of its own.)
        Repeater {
            model: reviewPage.visible ? 1 : 0

            QuizReviewScreen {
                width: reviewPage.availableWidth
                height: reviewPage.availableHeight
                quizId: reviewPage.quizId
                onCloseRequested: reviewPage.close()
            }
        }
    }

    // One class-and-section group: its header and, while open, its quiz cards.
    component ClassSection: Column {
        id: section

        required property int index
        required property string title
        required property bool expanded
        required property var quizzes
        required property QuizListController controller
        property real cardWidth: 0

        signal resultsRequested(var quizData)
        signal reviewRequested(var quizId)

        objectName: "classSection-" + title
        bottomPadding: expanded ? 20 : 12

        ClassHeader {
            width: parent.width
            title: section.title
            expanded: section.expanded
            onActivated: section.controller.toggleClass(section.title)
        }

        Item {
            width: parent.width
            height: 12
            visible: section.expanded
        }

        Flow {
            objectName: "quizCards-" + section.title
            width: parent.width
            spacing: 12
            visible: section.expanded

            Repeater {
                model: section.expanded ? section.quizzes : []

                QuizCard {
                    required property var modelData
                    required property int index

                    width: Math.min(section.cardWidth, section.width)
                    quiz: modelData
                    downloading: section.controller.isDownloading
                    onDownloadClicked: section.controller.downloadPaper(section.index, index)
                    onResultsClicked: section.resultsRequested(section.controller.resultsNavigation(section.index, index))
                    onReviewClicked: section.reviewRequested(modelData.quizId)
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
        Accessible.checkable: true
        Accessible.checked: expanded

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

    component QuizCard: Rectangle {
        id: card

        property var quiz
        property bool downloading: false
        readonly property bool hovered: cardHover.hovered

        signal downloadClicked()
        signal resultsClicked()
        signal reviewClicked()

        objectName: "quizCard-" + quiz.quizId
        implicitHeight: cardColumn.implicitHeight + 32
        radius: 10
        color: AppTheme.surface
        border.width: hovered ? 2 : 1
        border.color: hovered ? AppTheme.brand : AppTheme.border
        Behavior on border.color { ColorAnimation { duration: 150 } }

        HoverHandler { id: cardHover }

        // A soft brand-red glow around the card under the pointer.
        Repeater {
            model: 3

            Rectangle {
                required property int index

                z: -1
                anchors.fill: parent
                anchors.margins: -2 - 2 * index
                anchors.topMargin: -1 - 2 * index
                anchors.bottomMargin: -3 - 3 * index
                radius: card.radius + 2 + 2 * index
                color: "transparent"
                border.width: 2
                border.color: Qt.rgba(254 / 255, 0, 0, (card.hovered ? 0.10 : 0) / (index + 1))
                Behavior on border.color { ColorAnimation { duration: 150 } }
            }
        }

        ColumnLayout {
            id: cardColumn

            anchors.fill: parent
            anchors.margins: 16
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                StyledText {
                    objectName: "quizTitle"
                    Layout.fillWidth: true
                    textStyle: AppTheme.heading3
                    fixedWeight: 700
                    text: card.quiz.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Rectangle {
                    implicitWidth: badgeRow.implicitWidth + 16
                    implicitHeight: badgeRow.implicitHeight + 8
                    radius: 6
                    color: AppTheme.brandTint5
                    border.width: 1
                    border.color: AppTheme.brandTint20

                    Row {
                        id: badgeRow

                        anchors.centerIn: parent
                        spacing: 6

                        StyledText {
                            anchors.verticalCenter: parent.verticalCenter
                            textStyle: AppTheme.caption
                            fixedWeight: 600
                            color: AppTheme.brand
                            text: "Questions"
                        }
                        Chip { objectName: "quizSizeChip"; text: card.quiz.quizSizeText }
                        Chip { objectName: "poolSizeChip"; text: card.quiz.poolSizeText }
                    }
                }
            }

            Flow {
                objectName: "topicChips"
                Layout.fillWidth: true
                spacing: 6
                visible: card.quiz.topics.length > 0

                Repeater {
                    model: card.quiz.topics

                    Rectangle {
                        required property string modelData

                        implicitWidth: Math.min(topicText.implicitWidth + 20, card.width - 32)
                        implicitHeight: topicText.implicitHeight + 8
                        radius: 12
                        color: AppTheme.background
                        border.width: 1
                        border.color: AppTheme.border

                        StyledText {
                            id: topicText

                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, parent.width - 20)
                            textStyle: AppTheme.caption
                            color: AppTheme.textPrimary
                            text: parent.modelData
                            elide: Text.ElideRight
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                StatBadge {
                    objectName: "attemptsBadge"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    iconName: "people"
                    tone: AppTheme.brand
                    value: card.quiz.attempts
                    label: "Attempts"
                }
                StatBadge {
                    objectName: "averageBadge"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    iconName: "analytics"
                    tone: AppTheme.success
                    value: card.quiz.average
                    label: "Average"
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Column {
                    Layout.fillWidth: true
                    spacing: 2

                    StyledText {
                        objectName: "quizIdText"
                        textStyle: AppTheme.caption
                        text: card.quiz.idText
                    }
                    StyledText {
                        objectName: "createdDate"
                        textStyle: AppTheme.caption
                        text: card.quiz.createdDate
                    }
                }
                ToneButton {
                    objectName: "downloadButton"
                    iconName: "download"
                    caption: "Download"
                    tone: AppTheme.warning
                    busy: card.downloading
                    enabled: card.quiz.hasActions
                    onActivated: card.downloadClicked()
                }
                ToneButton {
                    objectName: "resultsButton"
                    iconName: "assignment"
                    caption: "Results"
                    tone: AppTheme.success
                    enabled: card.quiz.hasActions
                    onActivated: card.resultsClicked()
                }
                ToneButton {
                    objectName: "reviewButton"
                    iconName: "visibility"
                    caption: "Review"
                    tone: AppTheme.brand
                    enabled: card.quiz.hasActions
                    onActivated: card.reviewClicked()
                }
            }
        }
    }
}
