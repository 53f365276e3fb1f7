pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem and background carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// The two panels in which a teacher builds a batch: the questions so far on the left, the form for
// adding or editing one on the right. The batch and the form's state belong to the caller (so that
// the half-typed question outlives the widget); every change of the batch reaches the caller from
// the form as a new list.
Item {
    id: widget

    required property SubmissionBatchModel questions
    required property QuestionEntryForm form
    objectName: "questionEntryWidget"

    // Field 0 is the question, 1 to 4 the options.
    function focusField(field: int, reason: int) {
        const entry = field === 0 ? questionField : optionFields.itemAt(field - 1) as QuestionEntryField
        if (entry === null)
            return
        // The next question starts with the whole form in sight.
        const view = formScroll.contentItem as Flickable
        if (field === 0 && view !== null)
            view.contentY = view.originY
        entry.input.forceActiveFocus(reason)
    }
    // "Add Question" / "Update Question": the next question starts in the question field; a check
    // that failed puts the focus on its field and is read out.
    function save(byKeyboard: bool) {
        const reason = byKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason
        const saved = form.saveOrUpdateQuestion()
        focusField(saved ? 0 : form.firstErrorField, reason)
        errorAlert.visible = false
        errorAlert.visible = Qt.binding(() => widget.form.errorSummary.length > 0)
    }

    RowLayout {
        id: panels

        anchors.fill: parent
        spacing: 24

        // The questions so far.
        QuestionListPanel {
            // A third of the width, but room for a few words a line with large text.
            Layout.preferredWidth: Math.max((panels.width - panels.spacing) * 35 / 100, 13 * AppTheme.body.size)
            Layout.fillHeight: true
            questions: widget.questions
            form: widget.form
            // Loaded into the form, to be edited there.
            onEditRequested: (index, byKeyboard) => {
                widget.form.loadQuestion(index)
                widget.focusField(0, byKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)
            }
            onDeleteRequested: (index) => {
                deleteDialog.index = index
                deleteDialog.open()
            }
            onDeleteTickedRequested: deleteTickedDialog.open()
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

                    // The switch goes below the title where the two do not fit side by side (judged by
                    // the view's width: the grid's own grows with two columns).
                    GridLayout {
                        Layout.fillWidth: true
                        columns: formTitle.implicitWidth + columnSpacing + modeRow.implicitWidth
                                 <= formScroll.availableWidth ? 2 : 1
                        columnSpacing: 8
                        rowSpacing: 8
                        StyledText {
                            id: formTitle

                            objectName: "questionFormTitle"
                            Layout.fillWidth: true
                            textStyle: AppTheme.heading3
                            text: widget.form.title
                        }
                        RowLayout {
                            id: modeRow

                            spacing: 8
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
                                KeepInView { target: trueFalseSwitch }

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
                    }

                    QuestionEntryField {
                        id: questionField

                        objectName: "questionTextField"
                        label: "Question Text"
                        text: widget.form.questionText
                        errorText: widget.form.questionError
                        onEdited: (value) => widget.form.questionText = value
                    }
                    // Options 1 to 4 (the first is the correct answer), in multiple-choice mode.
                    Repeater {
                        id: optionFields

                        model: 4

                        QuestionEntryField {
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

                    // The true/false answer, made when shown (as every part that comes and goes here:
                    // assistive technology gives an item first met hidden no place on screen).
                    Repeater {
                        model: widget.form.trueFalseMode ? 1 : 0

                        ColumnLayout {
                            Layout.fillWidth: true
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
                                KeepInView { target: answerChooser }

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
                    }

                    // "Add Question" on a full list: why nothing was added (made when shown).
                    Repeater {
                        model: widget.form.batchError.length > 0 ? 1 : 0

                        StyledText {
                            objectName: "batchFullText"
                            Layout.fillWidth: true
                            textStyle: AppTheme.body
                            color: AppTheme.error
                            text: widget.form.batchError
                            wrapMode: Text.WordWrap
                        }
                    }

                    // One above the other where the two do not fit side by side.
                    GridLayout {
                        readonly property real cancelWidth: cancelEdit.count > 0
                                                            ? (cancelEdit.itemAt(0) as FormButton).implicitWidth : 0

                        Layout.alignment: Qt.AlignRight
                        columns: cancelWidth + columnSpacing + saveButton.implicitWidth <= formScroll.availableWidth ? 2 : 1
                        columnSpacing: 12
                        rowSpacing: 8
                        Repeater {
                            id: cancelEdit

                            model: widget.form.isEditing ? 1 : 0

                            FormButton {
                                Layout.alignment: Qt.AlignRight
                                objectName: "cancelEditButton"
                                caption: "Cancel"
                                iconName: "close"
                                onActivated: {
                                    widget.form.clearForm()
                                    widget.focusField(0, visualFocus ? Qt.TabFocusReason : Qt.OtherFocusReason)
                                }
                            }
                        }
                        FormButton {
                            id: saveButton

                            Layout.alignment: Qt.AlignRight
                            objectName: "saveQuestionButton"
                            primary: true
                            caption: widget.form.isEditing ? "Update Question" : "Add Question"
                            iconName: widget.form.isEditing ? "check" : "add"
                            onActivated: widget.save(visualFocus)
                        }
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: deleteDialog

        // The deleted question's row is gone: the form takes the focus.
        returnFallback: questionField.input

        property int index: -1

        objectName: "deleteQuestionDialog"
        title: "Delete Question"
        message: "Are you sure you want to delete this question?"
        confirmText: "Delete"
        destructive: true
        onAnswered: (confirmed) => { if (confirmed) widget.form.deleteQuestion(index) }
    }

    // The ticked questions, deleted together after one question.
    ConfirmDialog {
        id: deleteTickedDialog

        readonly property int count: widget.questions.selectedCount

        objectName: "deleteTickedDialog"
        title: "Delete Questions"
        message: count === 1 ? "Are you sure you want to delete question " + widget.questions.selectedNumbers + "?"
                             : "Are you sure you want to delete these " + count + " questions ("
                               + widget.questions.selectedNumbers + ")?"
        confirmText: "Delete"
        destructive: true
        onAnswered: (confirmed) => {
            if (!confirmed)
                return
            widget.form.deleteQuestions(widget.questions.selectedRows())
            // "Delete selected" is disabled once its questions are gone: the form takes the keyboard.
            widget.focusField(0, deleteTickedDialog.focusReturn.byKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)
        }
    }

    // "Remove all" (the screen asks first): the batch empties, the choices stay.
    function removeAll(byKeyboard: bool) {
        const rows = []
        for (let row = 0; row < questions.count; ++row)
            rows.push(row)
        form.deleteQuestions(rows)
        focusField(0, byKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)
    }
    // The failed checks, read out when "Add Question" finds them; the fields show them each.
    Item {
        id: errorAlert

        objectName: "entryErrorAlert"
        width: 1
        height: 1
        visible: widget.form.errorSummary.length > 0
        Accessible.role: Accessible.AlertMessage
        Accessible.name: widget.form.errorSummary
    }

    component Panel: Rectangle {
        radius: 8
        color: AppTheme.surface
        border.color: AppTheme.border
    }

    // A button of the question entry form: a primary one filled with the brand colour, others outlined.
    component FormButton: ButtonBase {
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
