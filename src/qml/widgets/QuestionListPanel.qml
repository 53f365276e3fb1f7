pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// The batch so far, beside the entry form: its title, which questions the server wants changed, the
// ticks that delete several questions at once, and one row per question.
Rectangle {
    id: panel

    required property SubmissionBatchModel questions
    required property QuestionEntryForm form

    // A row was pressed: to be edited in the form (the press came from the keyboard or not).
    signal editRequested(int index, bool byKeyboard)
    signal deleteRequested(int index)
    signal deleteTickedRequested()

    objectName: "questionListPanel"
    radius: 8
    color: AppTheme.surface
    border.color: AppTheme.border

    // A refused batch: its first marked question comes into sight, once the rows have grown by
    // their marks' lines.
    Connections {
        target: panel.questions
        function onMarked(firstRow: int) {
            showMarked.row = firstRow
            showMarked.tries = 0
            showMarked.restart()
        }
    }
    Timer {
        id: showMarked

        property int row: -1
        property int tries: 0

        interval: 30
        onTriggered: {
            // Rows made on the way have their own heights, which move the first marked one: it is
            // placed again until it stays.
            const item = questionList.itemAtIndex(row)
            if (item === null) {
                questionList.positionViewAtIndex(row, ListView.Beginning)
            } else {
                const end = questionList.originY + questionList.contentHeight - questionList.height
                const y = Math.max(questionList.originY, Math.min(item.y, end))
                if (Math.abs(questionList.contentY - y) < 1 || ++tries > 10)
                    return
                questionList.contentY = y
            }
            restart()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            spacing: 8
            Icon { name: "list"; size: 22; color: AppTheme.brand }
            StyledText {
                objectName: "questionCountTitle"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                textStyle: AppTheme.heading3
                text: panel.form.listTitle
            }
        }

        // "2 questions need changes: 14, 16", until those questions change.
        MessageBox {
            objectName: "marksSummary"
            message: panel.questions.marksSummary
        }

        // Ticking questions to delete them together.
        Flow {
            objectName: "tickBar"
            Layout.fillWidth: true
            visible: panel.questions.count > 0
            spacing: 8

            TickBox {
                objectName: "tickAll"
                readonly property int tickedCount: panel.questions.selectedCount

                caption: "Select all questions"
                label: "Select all"
                ticked: tickedCount > 0 && tickedCount === panel.questions.count
                partly: tickedCount > 0
                onActivated: panel.questions.setAllSelected(!ticked)
            }
            OutlineButton {
                objectName: "deleteTickedButton"
                enabled: panel.questions.selectedCount > 0
                iconName: "delete_outline"
                caption: panel.questions.selectedCount > 0
                         ? "Delete selected (" + panel.questions.selectedCount + ")" : "Delete selected"
                Accessible.description: enabled ? "" : "Select questions to delete them together"
                onActivated: panel.deleteTickedRequested()
            }
        }

        Column {
            objectName: "noQuestions"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: panel.questions.count === 0
            topPadding: Math.max(0, (height - implicitHeight) / 2)
            spacing: 8
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "quiz"
                size: 40
                color: AppTheme.textSecondary
            }
            StyledText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textStyle: AppTheme.bodyLight
                text: "No questions added yet"
                wrapMode: Text.WordWrap
            }
        }

        ListView {
            id: questionList

            objectName: "questionList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: panel.questions.count > 0
            clip: true
            spacing: 8
            model: panel.questions
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List
            Accessible.name: "Questions"
            ScrollBar.vertical: ScrollBar {}

            delegate: QuestionListItem {
                required property int index
                required property int number
                required property string question
                required property string tag
                required property bool isTrueFalse
                required property var problems
                required property bool selected

                objectName: "questionRow-" + number
                width: questionList.width - 8
                rowNumber: number
                questionText: question
                tagText: tag
                trueFalse: isTrueFalse
                ticked: selected
                problemLines: problems
                editing: index === panel.form.editingIndex
                onActivated: panel.editRequested(index, visualFocus)
                onDeleteRequested: panel.deleteRequested(index)
                onTickToggled: panel.questions.setSelected(index, !selected)
            }
        }
    }
}
