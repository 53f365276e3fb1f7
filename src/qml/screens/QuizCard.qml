pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvanta

// Parts inside the card carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// One quiz of the list: its subject, sizes, topics, attempts and average, its three actions and the
// smaller "Print…" of paper sets.
Rectangle {
    id: card

    property var quiz
    property string groupTitle
    property bool downloading: false
    readonly property bool hovered: cardHover.hovered

    signal downloadClicked()
    signal resultsClicked()
    signal reviewClicked()
    signal printClicked()

    function focusResults(reason) { resultsButton.forceActiveFocus(reason) }

    objectName: "quizCard-" + quiz.quizId
    implicitHeight: cardColumn.implicitHeight + 32
    radius: 10
    color: AppTheme.surface
    border.width: hovered ? 2 : 1
    border.color: hovered ? AppTheme.brand : AppTheme.border
    Behavior on border.color { ColorAnimation { duration: 150 } }
    // One group per quiz, so a screen reader tells which quiz its texts and actions belong to.
    Accessible.role: Accessible.Grouping
    Accessible.name: quiz.about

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
            // The quiz's language, so Punjabi and Hindi quizzes can be told apart.
            Chip {
                objectName: "languageChip"
                visible: card.quiz.languageText.length > 0
                text: card.quiz.languageText
                tone: AppTheme.textSecondary
                tinted: true
                iconName: "translate"
                Accessible.name: "Language: " + text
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
                Accessible.description: card.quiz.downloadDescription
                iconName: "download"
                caption: "Download"
                tone: AppTheme.warning
                busy: card.downloading
                enabled: card.quiz.hasActions
                onActivated: card.downloadClicked()
            }
            ToneButton {
                id: resultsButton

                objectName: "resultsButton"
                Accessible.description: card.quiz.resultsDescription
                iconName: "assignment"
                caption: "Results"
                tone: AppTheme.success
                enabled: card.quiz.hasActions
                onActivated: card.resultsClicked()
            }
            ToneButton {
                objectName: "reviewButton"
                Accessible.description: card.quiz.reviewDescription
                iconName: "visibility"
                caption: "Review"
                tone: AppTheme.brand
                enabled: card.quiz.hasActions
                onActivated: card.reviewClicked()
            }
            ToneButton {
                objectName: "printButton"
                Layout.alignment: Qt.AlignVCenter
                Accessible.description: card.quiz.printDescription
                implicitHeight: 28
                iconName: "print"
                caption: "Print…"
                tone: AppTheme.textSecondary
                busy: card.downloading
                enabled: card.quiz.hasActions
                onActivated: card.printClicked()
            }
        }
    }
}
