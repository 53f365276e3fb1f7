pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// One student's performance across quizzes: the server's overall figures and, per subject, the
// mean of the attempts and the three most recent ones.
Item {
    id: screen

    // The student card's navigation map: studentId, studentName, className, quizId.
    property var studentData: ({})
    // How the keyboard gets its first place here (below).
    property int arrivalReason: Qt.OtherFocusReason
    property bool focusTaken: false

    signal back()

    // The server ended the session: the dashboard signs out and opens the login.
    signal signInAgain()

    objectName: "studentPerformanceScreen"

    property StudentPerformanceController controller: StudentPerformanceController {
        api: App.api
        studentData: screen.studentData
    }

    // The keyboard starts on Back once the summary is in, its ring drawn when the step that
    // opened it was a key.
    Component.onCompleted: arrivalReason = InputModality.focusReason()

    function takeFocus() {
        if (focusTaken)
            return
        focusTaken = true
        backButton.forceActiveFocus(arrivalReason)
    }

    function bandTone(band) {
        return band === PerformanceBand.Excellent ? AppTheme.success
             : band === PerformanceBand.Good ? AppTheme.warning : AppTheme.error
    }

    SectionStateView {
        anchors.fill: parent
        name: "performance"
        viewState: screen.controller.state
        errorText: screen.controller.errorMessage
        emptyIcon: "assignment"
        emptyTitle: "No Performance Data"
        emptyText: screen.controller.emptyText
        onRetry: screen.controller.reload()
        sessionEnded: screen.controller.sessionEnded
        onSignInAgain: screen.signInAgain()

        ColumnLayout {
            objectName: "performanceContent"
            anchors.fill: parent
            // Shown once the summary is in: the keyboard starts there.
            onVisibleChanged: if (visible) screen.takeFocus()
            spacing: 0
            // The scrolling keys scroll the summary from Back too.
            Keys.onPressed: (event) => { event.accepted = summaryFlick.scrollByKey(event.key) }

            // The header: back, the title, who it is.
            HeaderBand {
                Layout.fillWidth: true

                RowLayout {
                    anchors.fill: parent
                    spacing: 16

                    SquareIconButton {
                        id: backButton

                        objectName: "performanceBackButton"
                        iconName: "arrow_back"
                        caption: "Back"
                        onActivated: {
                            screen.controller.noteBack()
                            screen.back()
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        StyledText {
                            Layout.fillWidth: true
                            textStyle: AppTheme.heading2
                            text: "Performance Summary"
                        }
                        StyledText {
                            objectName: "performanceSubtitle"
                            Layout.fillWidth: true
                            textStyle: AppTheme.bodyLight
                            text: screen.controller.subtitle
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            // The overall block and the subject cards, scrolling together. (A student has a card per
            // subject, a handful; a ListView's header cannot be made in a Bound file in Qt 6.4.)
            ScrollPage {
                id: summaryFlick

                objectName: "summaryScroll"
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentHeight: summaryColumn.implicitHeight + 40

                Column {
                    id: summaryColumn

                    objectName: "summaryColumn"
                    x: 20
                    y: 20
                    width: summaryFlick.width - 40
                    spacing: 12

                    OverallBlock {
                        width: parent.width
                        visible: screen.controller.hasOverallStats
                        controller: screen.controller
                        averageTone: screen.bandTone(screen.controller.averageBand)
                    }
                    StyledText {
                        visible: screen.controller.subjectCount > 0
                        topPadding: screen.controller.hasOverallStats ? 12 : 0
                        textStyle: AppTheme.heading3
                        text: "Subject Performance"
                    }
                    Column {
                        objectName: "subjectList"
                        width: summaryColumn.width
                        spacing: summaryColumn.spacing
                        Accessible.role: Accessible.List
                        Accessible.name: "Subject Performance"

                        Repeater {
                            model: screen.controller.subjects

                            StudentPerformanceSummarySubjectCard {
                                width: summaryColumn.width
                                tone: screen.bandTone(band)
                                attemptTones: recentAttempts.map(attempt => screen.bandTone(attempt.band))
                            }
                        }
                    }
                }
            }
        }
    }

    // The server's figures: the average with its face and level, then three cards.
    component OverallBlock: Column {
        id: overall

        required property StudentPerformanceController controller
        property color averageTone

        objectName: "overallBlock"
        spacing: 12

        StyledText {
            textStyle: AppTheme.heading3
            text: "Overall Performance"
        }
        Rectangle {
            width: parent.width
            height: averageRow.implicitHeight + 32
            radius: 10
            color: AppTheme.tint(overall.averageTone, 0.1)
            border.width: 1
            border.color: AppTheme.tint(overall.averageTone, 0.3)
            Accessible.role: Accessible.StaticText
            Accessible.name: overall.controller.averageText + " " + overall.controller.averageLevel

            Row {
                id: averageRow

                anchors.centerIn: parent
                spacing: 20

                Icon {
                    objectName: "averageFace"
                    anchors.verticalCenter: parent.verticalCenter
                    name: overall.controller.faceIcon
                    size: 64
                    color: overall.averageTone
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter

                    StyledText {
                        objectName: "averageText"
                        textStyle: AppTheme.heading1
                        fixedSize: AppTheme.heading1.size * 1.25
                        fixedWeight: 700
                        color: overall.averageTone
                        text: overall.controller.averageText
                    }
                    StyledText {
                        objectName: "averageLevel"
                        textStyle: AppTheme.heading3
                        color: overall.averageTone
                        text: overall.controller.averageLevel
                    }
                }
            }
        }
        RowLayout {
            width: parent.width
            spacing: 12

            OverallStatCard {
                objectName: "totalQuizzesStat"
                label: "Total Quizzes"
                value: overall.controller.totalQuizzesText
                iconName: "quiz"
                tone: AppTheme.brand
            }
            OverallStatCard {
                objectName: "highestStat"
                label: "Highest Score"
                value: overall.controller.highestText
                iconName: "trending_up"
                tone: AppTheme.success
            }
            OverallStatCard {
                objectName: "lowestStat"
                label: "Lowest Score"
                value: overall.controller.lowestText
                iconName: "trending_down"
                tone: AppTheme.warning
            }
        }
    }

    // An icon, the value in bold and the label under it, in its tone on a wash of it.
    component OverallStatCard: Rectangle {
        id: stat

        property string label
        property string value
        property string iconName
        property color tone

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: statColumn.implicitHeight + 24
        radius: 8
        color: AppTheme.tint(tone, 0.08)
        border.width: 1
        border.color: AppTheme.tint(tone, 0.25)
        Accessible.role: Accessible.StaticText
        Accessible.name: label + " " + value

        Column {
            id: statColumn

            anchors.centerIn: parent
            width: parent.width - 16
            spacing: 4

            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: stat.iconName
                size: 24
                color: stat.tone
            }
            StyledText {
                objectName: "statValue"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textStyle: AppTheme.heading3
                fixedWeight: 700
                color: stat.tone
                text: stat.value
                elide: Text.ElideRight
            }
            StyledText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textStyle: AppTheme.caption
                color: stat.tone
                text: stat.label
                elide: Text.ElideRight
            }
        }
    }
}
