pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem and background carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// The two panels in which a teacher builds a batch: the questions so far on the left, the form for
// adding or editing one on the right. The batch belongs to the caller; every change comes back as
// a new list through questionsUpdated.
Item {
    id: widget

    required property SubmissionBatchModel questions
    signal questionsUpdated(var questions)
    objectName: "questionEntryWidget"
    property QuestionEntryForm form: QuestionEntryForm {
        questions: widget.questions
        onQuestionsUpdated: (list) => widget.questionsUpdated(list)
    }

    RowLayout {
        id: panels

        anchors.fill: parent
        spacing: 24

        // The questions so far.
        Panel {
            objectName: "questionListPanel"
            Layout.preferredWidth: (panels.width - panels.spacing) * 35 / 100
            Layout.fillHeight: true

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12

                RowLayout {
                    spacing: 8
                    Icon { name: "list"; size: 22; color: AppTheme.brand }
                    StyledText {
                        objectName: "questionCountTitle"
                        textStyle: AppTheme.heading3
                        text: widget.form.listTitle
                    }
                }

                Column {
                    objectName: "noQuestions"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: widget.questions.count === 0
                    topPadding: Math.max(0, (height - implicitHeight) / 2)
                    spacing: 8
                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "quiz"
                        size: 40
                        color: AppTheme.textSecondary
                    }
                    StyledText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        textStyle: AppTheme.bodyLight
                        text: "No questions added yet"
                    }
                }

                ListView {
                    id: questionList

                    objectName: "questionList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: widget.questions.count > 0
                    clip: true
                    spacing: 8
                    model: widget.questions
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}

                    delegate: QuestionListItem {
                        required property int index
                        required property int number
                        required property string question
                        required property string tag
                        required property bool isTrueFalse

                        objectName: "questionRow-" + number
                        width: questionList.width - 8
                        rowNumber: number
                        questionText: question
                        tagText: tag
                        trueFalse: isTrueFalse
                        editing: index === widget.form.editingIndex
                        onActivated: widget.form.loadQuestion(index)
                        onDeleteRequested: {
                            deleteDialog.index = index
                            deleteDialog.open()
                        }
                    }
                }
            }
        }

        // The form for one question.
        Panel {
            objectName: "questionFormPanel"
            Layout.fillWidth: true
            Layout.fillHeight: true

            ScrollView {
                id: formScroll

                anchors.fill: parent
                anchors.margins: 20
                contentWidth: availableWidth
                clip: true

                ColumnLayout {
                    width: formScroll.availableWidth
                    spacing: 16

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        StyledText {
                            objectName: "questionFormTitle"
                            Layout.fillWidth: true
                            textStyle: AppTheme.heading3
                            text: widget.form.title
                            wrapMode: Text.Wrap
                        }
                        StyledText { textStyle: AppTheme.label; text: "True/False" }
                        Switch {
                            id: trueFalseSwitch

                            objectName: "trueFalseSwitch"
                            Layout.preferredWidth: 44
                            Layout.preferredHeight: 24
                            padding: 0
                            hoverEnabled: true
                            checked: widget.form.trueFalseMode
                            Accessible.name: "True/False"
                            onToggled: widget.form.setTrueFalseMode(checked)
                            Keys.onReturnPressed: widget.form.setTrueFalseMode(!checked)
                            Keys.onEnterPressed: widget.form.setTrueFalseMode(!checked)

                            HoverHandler { cursorShape: Qt.PointingHandCursor }

                            indicator: Rectangle {
                                implicitWidth: 44
                                implicitHeight: 24
                                radius: 12
                                color: trueFalseSwitch.checked ? AppTheme.brand : AppTheme.border
                                border.width: trueFalseSwitch.visualFocus ? 2 : 0
                                border.color: AppTheme.focusRing
                                Behavior on color { ColorAnimation { duration: 150 } }
                                Rectangle {
                                    x: trueFalseSwitch.checked ? parent.width - width - 3 : 3
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 18
                                    height: 18
                                    radius: 9
                                    color: "white"
                                    Behavior on x { NumberAnimation { duration: 150 } }
                                }
                            }
                            contentItem: null
                        }
                    }

                    EntryField {
                        objectName: "questionTextField"
                        label: "Question Text"
                        text: widget.form.questionText
                        errorText: widget.form.questionError
                        onEdited: (value) => widget.form.questionText = value
                    }
                    // Options 1 to 4 (the first is the correct answer), in multiple-choice mode.
                    Repeater {
                        model: 4

                        EntryField {
                            required property int index
                            readonly property string key: "option" + (index + 1)

                            objectName: key + "Field"
                            visible: !widget.form.trueFalseMode
                            label: "Option " + (index + 1)
                            isCorrect: index === 0
                            text: widget.form[key]
                            errorText: widget.form[key + "Error"]
                            onEdited: (value) => widget.form[key] = value
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        visible: widget.form.trueFalseMode
                        spacing: 6
                        StyledText { textStyle: AppTheme.label; fixedWeight: 600; text: "Correct Answer" }
                        ComboBox {
                            id: answerChooser

                            objectName: "correctAnswerChooser"
                            Layout.fillWidth: true
                            implicitHeight: 44
                            model: ["True", "False"]
                            currentIndex: widget.form.trueFalseAnswer ? 0 : 1
                            hoverEnabled: true
                            font.family: AppTheme.fontFamily
                            font.pixelSize: AppTheme.body.pixelSize
                            Accessible.name: "Correct Answer"
                            onActivated: (index) => widget.form.updateTrueFalseOptions(index === 0)

                            HoverHandler { cursorShape: Qt.PointingHandCursor }

                            delegate: ItemDelegate {
                                required property int index
                                required property string modelData

                                width: answerChooser.width
                                text: modelData
                                font: answerChooser.font
                                highlighted: answerChooser.highlightedIndex === index
                                hoverEnabled: true
                            }
                            background: Rectangle {
                                radius: 5
                                color: AppTheme.surface
                                border.width: answerChooser.visualFocus || answerChooser.popup.visible ? 2 : 1
                                border.color: answerChooser.visualFocus ? AppTheme.focusRing
                                            : answerChooser.popup.visible ? AppTheme.brand
                                            : answerChooser.hovered ? AppTheme.textSecondary : AppTheme.border
                                Behavior on border.color { ColorAnimation { duration: 150 } }
                            }
                        }
                        StyledText {
                            visible: text.length > 0
                            textStyle: AppTheme.caption
                            color: AppTheme.error
                            text: widget.form.answerError
                        }
                    }

                    RowLayout {
                        Layout.alignment: Qt.AlignRight
                        spacing: 12
                        FormActionButton {
                            objectName: "cancelEditButton"
                            visible: widget.form.isEditing
                            caption: "Cancel"
                            iconName: "close"
                            onActivated: widget.form.clearForm()
                        }
                        FormActionButton {
                            objectName: "saveQuestionButton"
                            primary: true
                            caption: widget.form.isEditing ? "Update Question" : "Add Question"
                            iconName: widget.form.isEditing ? "check" : "add"
                            onActivated: widget.form.saveOrUpdateQuestion()
                        }
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: deleteDialog

        property int index: -1

        objectName: "deleteQuestionDialog"
        title: "Delete Question"
        message: "Are you sure you want to delete this question?"
        confirmText: "Delete"
        destructive: true
        onAnswered: (confirmed) => { if (confirmed) widget.form.deleteQuestion(index) }
    }

    component Panel: Rectangle {
        radius: 8
        color: AppTheme.surface
        border.color: AppTheme.border
    }

    // A labelled multi-line field that grows with its text; its check shows below it.
    component EntryField: ColumnLayout {
        id: entry

        property string label
        property string text
        property string errorText
        property bool isCorrect: false
        signal edited(string value)

        Layout.fillWidth: true
        spacing: 6

        RowLayout {
            spacing: 8
            StyledText { textStyle: AppTheme.label; fixedWeight: 600; text: entry.label }
            Chip {
                visible: entry.isCorrect
                text: "Correct"
                tone: AppTheme.success
                tinted: true
            }
        }
        TextArea {
            id: area

            objectName: entry.objectName + "Input"
            Layout.fillWidth: true
            text: entry.text
            wrapMode: TextEdit.Wrap
            hoverEnabled: true
            selectByMouse: true
            leftPadding: 12
            rightPadding: 12
            topPadding: 10
            bottomPadding: 10
            font.family: AppTheme.fontFamily
            font.pixelSize: AppTheme.body.pixelSize
            font.weight: AppTheme.body.weight
            color: AppTheme.textPrimary
            Accessible.name: entry.label
            Accessible.description: entry.errorText
            onTextChanged: if (text !== entry.text) entry.edited(text)
            // Tab moves on, as in every other field; a tab character is not a question's.
            Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
            KeepInView { target: area }

            background: Rectangle {
                radius: 5
                color: AppTheme.surface
                border.width: area.activeFocus ? 2 : 1
                border.color: entry.errorText.length > 0 ? AppTheme.error
                            : area.activeFocus ? AppTheme.brand
                            : area.hovered ? AppTheme.textSecondary : AppTheme.border
                Behavior on border.color { ColorAnimation { duration: 150 } }
            }
        }
        StyledText {
            objectName: entry.objectName + "Error"
            visible: text.length > 0
            textStyle: AppTheme.caption
            color: AppTheme.error
            text: entry.errorText
        }
    }

    // The form's buttons: a primary one filled with the brand colour, others outlined.
    component FormActionButton: ButtonBase {
        id: action

        property string iconName
        property bool primary: false

        implicitHeight: 44
        implicitWidth: actionRow.implicitWidth + 32
        focusRadius: 5
        background: Rectangle {
            radius: 5
            color: action.primary ? (action.lit ? AppTheme.brandHover : AppTheme.brand)
                                  : (action.lit ? AppTheme.hover : "transparent")
            border.width: action.primary ? 0 : 1
            border.color: AppTheme.border
            opacity: action.enabled ? 1 : 0.5
            Behavior on color { ColorAnimation { duration: 150 } }
        }
        contentItem: Item {
            Row {
                id: actionRow

                anchors.centerIn: parent
                spacing: 6
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: action.iconName
                    color: action.primary ? "white" : AppTheme.textPrimary
                }
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: AppTheme.label
                    fixedWeight: 600
                    color: action.primary ? "white" : AppTheme.textPrimary
                    text: action.caption
                }
            }
        }
    }
}
