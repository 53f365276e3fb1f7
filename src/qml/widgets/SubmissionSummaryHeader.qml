import QtQuick
import QtQuick.Layouts
import Orvanta

// The submission logs' summary of all submissions: four figures sharing the width, then the
// pending box when any wait. With large text or a small window the box moves below the figures,
// and then the figures go two to a row, rather than cut them short.
GridLayout {
    id: summary

    property SubmissionLogsController controller
    readonly property real figuresNeed: submissionsCard.needed + questionsCard.needed + acceptedCard.needed
                                        + rateCard.needed + 3 * columnSpacing
    readonly property bool boxBeside: width >= figuresNeed + pendingBox.implicitWidth + columnSpacing
    readonly property int figureColumns: width >= figuresNeed ? 4 : 2

    columns: boxBeside ? 5 : figureColumns
    columnSpacing: 12
    rowSpacing: 12

    SummaryCard {
        id: submissionsCard

        objectName: "summarySubmissions"
        iconName: "assignment"
        tone: AppTheme.brand
        title: "Submissions"
        value: summary.controller ? summary.controller.totalSubmissionsText : ""
    }
    SummaryCard {
        id: questionsCard

        objectName: "summaryQuestions"
        iconName: "help_outline"
        tone: AppTheme.textPrimary
        title: "Total questions"
        value: summary.controller ? summary.controller.totalQuestionsText : ""
    }
    SummaryCard {
        id: acceptedCard

        objectName: "summaryAccepted"
        iconName: "check_circle"
        tone: AppTheme.success
        title: "Accepted"
        value: summary.controller ? summary.controller.acceptedText : ""
    }
    SummaryCard {
        id: rateCard

        objectName: "summaryRate"
        iconName: "trending_up"
        tone: AppTheme.success
        title: "Acceptance rate"
        value: summary.controller ? summary.controller.acceptanceRateText : ""
    }
    Rectangle {
        id: pendingBox

        objectName: "pendingBox"
        Layout.fillHeight: true
        Layout.fillWidth: !summary.boxBeside
        Layout.columnSpan: summary.boxBeside ? 1 : summary.figureColumns
        implicitWidth: pendingRow.implicitWidth + 24
        implicitHeight: pendingRow.implicitHeight + 24
        visible: summary.controller !== null && summary.controller.pendingCount > 0
        radius: 8
        color: AppTheme.tint(AppTheme.warning, 0.1)
        border.width: 1
        border.color: AppTheme.tint(AppTheme.warning, 0.6)
        Accessible.role: Accessible.StaticText
        Accessible.name: "Pending Review: " + pendingText.text

        Row {
            id: pendingRow

            x: summary.boxBeside ? (parent.width - width) / 2 : 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "pending_actions"
                size: 24
                color: AppTheme.warning
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter

                StyledText {
                    textStyle: AppTheme.label
                    text: "Pending Review"
                }
                StyledText {
                    id: pendingText

                    objectName: "pendingText"
                    textStyle: AppTheme.caption
                    text: summary.controller ? summary.controller.pendingText : ""
                }
            }
        }
    }

    // One figure: an icon, a small title and a bold value; a text too long for the card
    // wraps rather than hide its end.
    component SummaryCard: Rectangle {
        id: figure

        property string iconName
        property color tone
        property string title
        property string value
        // The width that shows both texts on one line each.
        readonly property real needed: 24 + 24 + 10
                                       + Math.max(titleText.implicitWidth, valueText.implicitWidth)

        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        implicitHeight: figureRow.implicitHeight + 24
        radius: 8
        color: AppTheme.surface
        border.width: 1
        border.color: AppTheme.border
        Accessible.role: Accessible.StaticText
        Accessible.name: title + ": " + value

        Row {
            id: figureRow

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: 12
            spacing: 10

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: figure.iconName
                size: 24
                color: figure.tone
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 34

                StyledText {
                    id: titleText

                    width: parent.width
                    textStyle: AppTheme.caption
                    text: figure.title
                    wrapMode: Text.WordWrap
                }
                StyledText {
                    id: valueText

                    objectName: "summaryValue"
                    width: parent.width
                    textStyle: AppTheme.heading3
                    fixedWeight: 700
                    text: figure.value
                    wrapMode: Text.WordWrap
                }
            }
        }
    }
}
