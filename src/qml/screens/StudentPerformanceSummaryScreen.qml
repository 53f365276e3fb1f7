pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// One student's performance across quizzes: the server's overall figures and, per subject, the
// mean of the attempts and the three most recent ones.
Item {
    id: screen

    // The student card's navigation map: studentId, studentName, className.
    property var studentData: ({})

    signal back()

    objectName: "studentPerformanceScreen"

    property StudentPerformanceController controller: StudentPerformanceController {
        api: App.api
        studentData: screen.studentData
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

        ColumnLayout {
            objectName: "performanceContent"
            anchors.fill: parent
            spacing: 0

            // The header: back, the title, who it is.
            HeaderBand {
                Layout.fillWidth: true

                RowLayout {
                    anchors.fill: parent
                    spacing: 16

                    SquareIconButton {
                        objectName: "performanceBackButton"
                        iconName: "arrow_back"
                        caption: "Back"
                        onActivated: screen.back()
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
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
            }

            // The overall block and the subject cards, scrolling together. (A student has a card per
            // subject, a handful; a ListView's header cannot be made in a Bound file in Qt 6.4.)
            Flickable {
                id: summaryFlick

                objectName: "summaryScroll"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentWidth: width
                contentHeight: summaryColumn.implicitHeight + 40
                boundsBehavior: Flickable.StopAtBounds

                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: summaryColumn

                    objectName: "subjectList"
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
                    Repeater {
                        model: screen.controller.subjects

                        SubjectCard {
                            width: summaryColumn.width
                            tone: screen.bandTone(band)
                            attemptTones: recentAttempts.map(attempt => screen.bandTone(attempt.band))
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

    // One subject: its mean and count, and its three most recent attempts.
    component SubjectCard: Rectangle {
        id: card

        required property int index
        required property string subject
        required property string percentageText
        required property int band
        required property string countText
        required property var recentAttempts
        required property string moreText
        required property string accessibleText
        property color tone
        property var attemptTones: []

        objectName: "subjectCard-" + index
        implicitHeight: cardColumn.implicitHeight + 32
        radius: 10
        color: AppTheme.surface
        border.width: 1
        border.color: AppTheme.border
        Accessible.role: Accessible.ListItem
        Accessible.name: accessibleText

        Column {
            id: cardColumn

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
            spacing: 8

            RowLayout {
                width: parent.width
                spacing: 12

                StyledText {
                    objectName: "subjectName"
                    Layout.fillWidth: true
                    textStyle: AppTheme.heading3
                    fixedWeight: 700
                    text: card.subject
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Column {
                    StyledText {
                        objectName: "subjectPercentage"
                        anchors.right: parent.right
                        textStyle: AppTheme.heading3
                        fixedWeight: 700
                        color: card.tone
                        text: card.percentageText
                    }
                    StyledText {
                        objectName: "subjectCount"
                        anchors.right: parent.right
                        textStyle: AppTheme.caption
                        text: card.countText
                    }
                }
            }
            StyledText {
                visible: card.recentAttempts.length > 0
                textStyle: AppTheme.label
                color: AppTheme.textSecondary
                text: "Recent Attempts"
            }
            Repeater {
                model: card.recentAttempts

                Rectangle {
                    id: attemptRow

                    required property var modelData
                    required property int index
                    readonly property color tone: card.attemptTones[index] ?? AppTheme.error

                    objectName: "attemptRow"
                    width: cardColumn.width
                    height: attemptLayout.implicitHeight + 16
                    radius: 6
                    color: AppTheme.tint(tone, 0.06)
                    border.width: 1
                    border.color: AppTheme.tint(tone, 0.3)

                    RowLayout {
                        id: attemptLayout

                        anchors.fill: parent
                        anchors.margins: 8
                        spacing: 12

                        StyledText {
                            objectName: "attemptTopics"
                            Layout.fillWidth: true
                            textStyle: AppTheme.body
                            text: attemptRow.modelData.topics
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            maximumLineCount: 2
                        }
                        StyledText {
                            objectName: "attemptScore"
                            textStyle: AppTheme.label
                            fixedWeight: 700
                            color: attemptRow.tone
                            text: attemptRow.modelData.scoreText
                        }
                    }
                }
            }
            StyledText {
                objectName: "moreAttempts"
                visible: text.length > 0
                textStyle: AppTheme.caption
                font.italic: true
                text: card.moreText
            }
        }
    }
}
