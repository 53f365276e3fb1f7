pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// The results of one quiz: who attempted it and with what score, who did not, the class average,
// the workbook export, and each student's way to the performance summary.
Item {
    id: screen

    // The quiz card's navigation map: quizId, quizSize, quizTitle, className, subjectName, topics.
    property var quizData: ({})
    // How the keyboard gets its first place here (below).
    property int arrivalReason: Qt.OtherFocusReason
    property bool focusDue: false
    property bool focusTaken: false

    signal back()
    signal viewStudentPerformance(var studentData)

    // The server ended the session: the dashboard signs out and opens the login.
    signal signInAgain()

    objectName: "quizResultDetailsScreen"

    property QuizResultDetailsController controller: QuizResultDetailsController {
        api: App.api
        notifier: NotificationService
        folderPicker: folderPicker.picker
        quizData: screen.quizData
    }

    FolderPickerDialog {
        id: folderPicker

        objectName: "resultsFolderPicker"
    }

    // The keyboard starts on the results once they are in and laid out (the first frame after they
    // show): on the card of the student the teacher came back from, else on Back. The ring draws
    // when the step that opened them was a key.
    Component.onCompleted: arrivalReason = InputModality.focusReason()
    Connections {
        target: screen.Window.window
        enabled: screen.focusDue
        function onAfterAnimating() { screen.takeFocus() }
    }

    function takeFocus() {
        if (focusTaken)
            return
        focusTaken = true
        focusDue = false
        const from = controller.takeReturnStudent()
        if (from.length === 2)
            (from[0] ? attemptedColumn : notAttemptedColumn).focusStudent(from[1], arrivalReason)
        else
            backButton.forceActiveFocus(arrivalReason)
    }

    SectionStateView {
        anchors.fill: parent
        name: "quizResults"
        viewState: screen.controller.state
        errorText: screen.controller.errorMessage
        emptyIcon: "people"
        emptyTitle: "No Students Found"
        emptyText: "No students assigned to this quiz yet."
        onRetry: screen.controller.retry()
        sessionEnded: screen.controller.sessionEnded
        onSignInAgain: screen.signInAgain()

        // The whole page scrolls where the window is too short for the lists to keep room for a few
        // cards.
        ScrollPage {
            id: page

            objectName: "quizResultsContent"
            anchors.fill: parent
            contentHeight: pageColumn.height
            // Shown once the results are in: the keyboard starts there.
            onVisibleChanged: if (visible) screen.focusDue = true

            // Top to bottom as read and as Tab goes: the header, the chart, the two lists.
            ColumnLayout {
                id: pageColumn

                width: page.width
                height: Math.max(page.height, implicitHeight)
                spacing: 0

                // The header: back, the quiz, the download; then the three figures.
                HeaderBand {
                    Layout.fillWidth: true

                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 16

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 16

                            SquareIconButton {
                                id: backButton

                                objectName: "resultsBackButton"
                                iconName: "arrow_back"
                                caption: "Back"
                                onActivated: screen.back()
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2

                                StyledText {
                                    objectName: "resultsTitle"
                                    Layout.fillWidth: true
                                    textStyle: AppTheme.heading2
                                    text: screen.controller.title
                                    wrapMode: Text.Wrap
                                    elide: Text.ElideRight
                                    maximumLineCount: 2
                                }
                                StyledText {
                                    objectName: "resultsTopics"
                                    Layout.fillWidth: true
                                    visible: text.length > 0
                                    textStyle: AppTheme.caption
                                    text: screen.controller.topicLine
                                    wrapMode: Text.Wrap
                                    elide: Text.ElideRight
                                    maximumLineCount: 2
                                }
                            }
                            DownloadButton {
                                objectName: "downloadExcelButton"
                                busy: screen.controller.isExporting
                                onActivated: screen.controller.downloadExcel()
                            }
                        }

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 16

                            StatCard {
                                objectName: "attemptedStat"
                                label: "Attempted"
                                value: screen.controller.attemptedStat
                                iconName: "check_circle"
                                tone: AppTheme.success
                            }
                            StatCard {
                                objectName: "notAttemptedStat"
                                label: "Not Attempted"
                                value: screen.controller.notAttemptedStat
                                iconName: "cancel"
                                tone: AppTheme.warning
                            }
                            StatCard {
                                objectName: "averageStat"
                                label: "Class Average"
                                value: screen.controller.averageText
                                iconName: "analytics"
                                tone: AppTheme.brand
                            }
                        }
                    }
                }

                QuizResultDetailsChart {
                    Layout.fillWidth: true
                    Layout.margins: 20
                    Layout.topMargin: 16
                    Layout.bottomMargin: 0
                    controller: screen.controller
                }

                // The two lists side by side, each scrolling by itself. They take what the window
                // leaves below the chart, and never less than six cards (a name on two lines and its
                // score under it) or the whole page where that is less: where the window is short the
                // page scrolls, and scrolled to its end the lists fill it.
                RowLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumHeight: Math.min(page.height - 40,
                                                   Math.round(AppTheme.heading3.size * AppTheme.heading3.lineHeight) + 12
                                                   + 6 * (Math.max(60, 3 * Math.round(AppTheme.body.size * AppTheme.body.lineHeight) + 16) + 8))
                    Layout.margins: 20
                    spacing: 20

                    QuizResultDetailsStudentColumn {
                        id: attemptedColumn

                        objectName: "attemptedColumn"
                        heading: screen.controller.attemptedHeading
                        tone: AppTheme.success
                        students: screen.controller.attempted
                        attempted: true
                        emptyText: "No students have attempted\nthis quiz yet"
                        onStudentChosen: (row) => screen.viewStudentPerformance(screen.controller.studentNavigation(true, row))
                    }
                    QuizResultDetailsStudentColumn {
                        id: notAttemptedColumn

                        objectName: "notAttemptedColumn"
                        heading: screen.controller.notAttemptedHeading
                        tone: AppTheme.warning
                        students: screen.controller.notAttempted
                        attempted: false
                        emptyText: "All students have\nattempted this quiz"
                        onStudentChosen: (row) => screen.viewStudentPerformance(screen.controller.studentNavigation(false, row))
                    }
                }
            }
        }
    }

    // One figure: its icon, then a small label above a large value, in its tone on a wash of it.
    component StatCard: Rectangle {
        id: stat

        property string label
        property string value
        property string iconName
        property color tone

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: statRow.implicitHeight + 24
        radius: 8
        color: AppTheme.tint(tone, 0.08)
        border.width: 1
        border.color: AppTheme.tint(tone, 0.25)
        Accessible.role: Accessible.StaticText
        Accessible.name: label + " " + value

        Row {
            id: statRow

            anchors.verticalCenter: parent.verticalCenter
            x: 16
            width: parent.width - 32
            spacing: 12

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: stat.iconName
                size: 28
                color: stat.tone
            }
            Column {
                width: parent.width - 40
                anchors.verticalCenter: parent.verticalCenter

                StyledText {
                    width: parent.width
                    textStyle: AppTheme.caption
                    color: stat.tone
                    text: stat.label
                    elide: Text.ElideRight
                }
                StyledText {
                    objectName: "statValue"
                    width: parent.width
                    textStyle: AppTheme.heading3
                    color: stat.tone
                    text: stat.value
                    elide: Text.ElideRight
                }
            }
        }
    }

    // "Download Excel", or a spinner and "Exporting..." on grey while the workbook is written.
    component DownloadButton: ButtonBase {
        id: download

        caption: busy ? "Exporting..." : "Download Excel"
        implicitWidth: downloadRow.implicitWidth + 32
        implicitHeight: 44
        focusRadius: 8
        Accessible.description: busy ? "Busy" : ""

        background: Rectangle {
            radius: 8
            color: download.busy ? AppTheme.textSecondary : download.lit ? AppTheme.brandHover : AppTheme.brand
            Behavior on color { ColorAnimation { duration: 150 } }
        }
        contentItem: Item {
            Row {
                id: downloadRow

                anchors.centerIn: parent
                spacing: 8

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !download.busy
                    name: "download"
                    color: "white"
                }
                Spinner {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: download.busy
                    size: 16
                    tone: "white"
                }
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: AppTheme.label
                    fixedWeight: 600
                    color: "white"
                    text: download.caption
                }
            }
        }
    }
}
