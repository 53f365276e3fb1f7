pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvanta

// One subject: its mean and count, and its three most recent attempts.
Rectangle {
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
                wrapMode: Text.Wrap
            }
            Column {
                // A figure, not a heading, whatever its type.
                StyledText {
                    objectName: "subjectPercentage"
                    anchors.right: parent.right
                    textStyle: AppTheme.heading3
                    fixedWeight: 700
                    color: card.tone
                    text: card.percentageText
                    Accessible.role: Accessible.StaticText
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
