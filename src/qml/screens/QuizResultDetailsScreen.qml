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

    signal back()
    signal viewStudentPerformance(var studentData)

    objectName: "quizResultDetailsScreen"

    property QuizResultDetailsController controller: QuizResultDetailsController {
        api: App.api
        folderPicker: folderPicker.picker
        quizData: screen.quizData
    }

    FolderPickerDialog {
        id: folderPicker

        objectName: "resultsFolderPicker"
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

        // A grid of one column, so the chart can sit below the figures and still come after the
        // two lists in the Tab order.
        GridLayout {
            objectName: "quizResultsContent"
            anchors.fill: parent
            columns: 1
            rowSpacing: 0

            // The header: back, the quiz, the download; then the three figures.
            HeaderBand {
                Layout.row: 0
                Layout.fillWidth: true

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 16

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 16

                        SquareIconButton {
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
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                        QuizResultDetailsDownloadButton {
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

            // The two lists side by side, each scrolling by itself.
            RowLayout {
                Layout.row: 2
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 20
                spacing: 20

                StudentColumn {
                    objectName: "attemptedColumn"
                    heading: screen.controller.attemptedHeading
                    tone: AppTheme.success
                    students: screen.controller.attempted
                    attempted: true
                    emptyText: "No students have attempted\nthis quiz yet"
                    onStudentChosen: (row) => screen.viewStudentPerformance(screen.controller.studentNavigation(true, row))
                }
                StudentColumn {
                    objectName: "notAttemptedColumn"
                    heading: screen.controller.notAttemptedHeading
                    tone: AppTheme.warning
                    students: screen.controller.notAttempted
                    attempted: false
                    emptyText: "All students have\nattempted this quiz"
                    onStudentChosen: (row) => screen.viewStudentPerformance(screen.controller.studentNavigation(false, row))
                }
            }

            QuizResultDetailsChart {
                Layout.row: 1
                Layout.fillWidth: true
                Layout.margins: 20
                Layout.topMargin: 16
                Layout.bottomMargin: 0
                controller: screen.controller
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

    // A column of student cards under its heading, or its text when there are none.
    component StudentColumn: ColumnLayout {
        id: column

        property string heading
        property color tone
        property StudentResultListModel students
        property bool attempted
        property string emptyText

        signal studentChosen(int row)

        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        spacing: 12

        StyledText {
            objectName: "columnHeading"
            textStyle: AppTheme.heading3
            color: column.tone
            text: column.heading
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            StyledText {
                objectName: "columnEmptyText"
                anchors.centerIn: parent
                visible: studentList.count === 0
                horizontalAlignment: Text.AlignHCenter
                textStyle: AppTheme.bodyLight
                text: column.emptyText
            }
            ListView {
                id: studentList

                objectName: "studentList"
                anchors.fill: parent
                clip: true
                spacing: 8
                boundsBehavior: Flickable.StopAtBounds
                model: column.students

                ScrollBar.vertical: ScrollBar {}

                delegate: StudentCard {
                    width: ListView.view.width - 12
                    attempted: column.attempted
                    onChosen: (row) => column.studentChosen(row)
                }
            }
        }
    }

    // One student: attempted (rank badge, name, score in the band's colour) or not (grey circle).
    component StudentCard: Rectangle {
        id: card

        required property int index
        required property int rank
        required property string name
        required property string scoreText
        required property int band
        required property string tooltip
        required property string accessibleText
        property bool attempted
        readonly property color tone: !attempted ? AppTheme.textSecondary
                                      : band === PerformanceBand.Excellent ? AppTheme.success
                                      : band === PerformanceBand.Good ? AppTheme.warning : AppTheme.error
        readonly property bool hovered: cardHover.hovered

        signal chosen(int row)

        objectName: (attempted ? "attemptedCard-" : "notAttemptedCard-") + index
        implicitHeight: Math.max(60, cardRow.implicitHeight + 16)
        radius: 8
        color: attempted ? AppTheme.tint(tone, hovered ? 0.14 : 0.06) : (hovered ? AppTheme.background : AppTheme.surface)
        border.width: 1
        border.color: attempted ? tone : AppTheme.border
        Behavior on color { ColorAnimation { duration: 150 } }
        Accessible.role: Accessible.ListItem
        Accessible.name: accessibleText

        HoverHandler { id: cardHover }

        RowLayout {
            id: cardRow

            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 12

            Rectangle {
                objectName: "rankBadge"
                implicitWidth: Math.max(32, Math.round(AppTheme.label.size * 2.2))
                implicitHeight: implicitWidth
                radius: implicitWidth / 2
                color: card.attempted ? card.tone : "transparent"
                border.width: card.attempted ? 0 : 2
                border.color: AppTheme.border

                StyledText {
                    anchors.centerIn: parent
                    visible: card.attempted
                    textStyle: AppTheme.label
                    fixedWeight: 700
                    color: "white"
                    text: card.rank
                }
            }
            StyledText {
                objectName: "studentName"
                Layout.fillWidth: true
                textStyle: AppTheme.body
                fixedWeight: 600
                text: card.name
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            StyledText {
                objectName: "scoreText"
                visible: card.attempted
                textStyle: AppTheme.heading3
                color: card.tone
                text: card.scoreText
            }
            SquareIconButton {
                objectName: "studentActionButton"
                side: 34
                iconSize: 18
                iconName: "analytics"
                tone: AppTheme.brand
                caption: card.tooltip
                showTip: true
                onActivated: card.chosen(card.index)
            }
        }
    }
}
