pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Orvanta

// The content carries ids for its siblings; building it at once is intended.
// qmllint disable deferred-property-id

// "Reprint from code…" of the print dialog: the teacher types the code printed on a set's header
// and gets the teacher copy or the keys of that print. The quiz list reads and checks the code; a
// refused code keeps the form open with the words why. Escape and a click outside cancel.
Dialog {
    id: dialog

    required property QuizPrintForm form
    readonly property var words: dialog.form.words

    objectName: "quizReprintDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 40 : 520, Math.max(480, content.implicitWidth + 48))
    modal: true
    dim: true
    focus: true
    height: Math.min(implicitHeight, parent ? parent.height - 16 : implicitHeight)
    padding: 20
    // While the code is checked the form waits for the answer.
    closePolicy: dialog.form.checking ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: words.reprintTitle

    // Whether the code was being checked at the last change: a refusal ends the check.
    property bool wasChecking: false
    function follow() {
        const checking = dialog.form.checking
        if (dialog.form.reprintOpen && !dialog.visible)
            dialog.open()
        else if (!dialog.form.reprintOpen && dialog.visible)
            dialog.close()
        else if (dialog.wasChecking && !checking && dialog.form.codeError.length > 0)
            // A refused code: the keyboard goes back to the field, its words beside it.
            codeField.forceActiveFocus(Qt.TabFocusReason)
        dialog.wasChecking = checking
    }
    Connections {
        target: dialog.form
        function onOpenChanged() { dialog.follow() }
        function onReprintChanged() { dialog.follow() }
    }
    onOpened: codeField.forceActiveFocus(Qt.TabFocusReason)
    onClosed: dialog.form.cancelReprint()

    // The card's "Print…" had the keyboard before the print dialog; it gets it back.
    property Item opener: null
    readonly property FocusReturn focusReturn: FocusReturn {
        popup: dialog
        fallback: dialog.opener
    }

    T.Overlay.modal: Rectangle { color: AppTheme.scrim }

    background: Rectangle {
        radius: 5
        color: AppTheme.surface
        border.width: 1
        border.color: AppTheme.border
    }
    header: null
    readonly property string accessibleDescription: dialog.form.quizText

    contentItem: Flickable {
        id: scroller

        implicitWidth: content.implicitWidth + 8
        implicitHeight: content.implicitHeight + 8
        contentHeight: content.implicitHeight + 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content

            x: 4
            y: 4
            width: scroller.width - 8
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Icon {
                    name: "print"
                    size: 24
                    color: AppTheme.textPrimary
                }
                StyledText {
                    Layout.fillWidth: true
                    textStyle: AppTheme.heading3
                    text: dialog.title
                    wrapMode: Text.Wrap
                }
            }
            StyledText {
                objectName: "reprintDialogQuiz"
                Layout.fillWidth: true
                textStyle: AppTheme.bodyLight
                text: dialog.form.quizText
                wrapMode: Text.Wrap
            }

            StyledText {
                Layout.fillWidth: true
                Layout.topMargin: 4
                textStyle: AppTheme.label
                fixedWeight: 600
                text: dialog.words.codeLabel
            }
            TextField {
                id: codeField

                objectName: "reprintCodeField"
                Layout.fillWidth: true
                implicitHeight: Math.max(44, contentHeight + 16)
                hoverEnabled: true
                selectByMouse: true
                enabled: !dialog.form.checking
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.body.pixelSize
                font.weight: AppTheme.body.weight
                font.letterSpacing: 1
                color: AppTheme.textPrimary
                placeholderText: "ABCD-EFGH"
                placeholderTextColor: AppTheme.textSecondary
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhPreferUppercase
                maximumLength: 24
                text: dialog.form.code
                Accessible.name: dialog.words.codeLabel
                // The field's trouble, said with the field; else what to type.
                Accessible.description: dialog.form.codeError || dialog.words.codeHint
                onTextEdited: dialog.form.code = text
                onAccepted: dialog.form.confirmReprint()

                background: Rectangle {
                    radius: 5
                    color: AppTheme.surface
                    border.width: codeField.activeFocus ? 2 : 1
                    border.color: dialog.form.codeError ? AppTheme.error
                                : codeField.activeFocus ? AppTheme.brand
                                : codeField.hovered ? AppTheme.textSecondary : AppTheme.border
                    Behavior on border.color { ColorAnimation { duration: 150 } }
                }
            }
            StyledText {
                Layout.fillWidth: true
                textStyle: AppTheme.caption
                text: dialog.words.codeHint
                wrapMode: Text.Wrap
            }
            MessageBox {
                objectName: "reprintError"
                message: dialog.form.codeError
            }

            StyledText {
                Layout.fillWidth: true
                Layout.topMargin: 4
                textStyle: AppTheme.label
                fixedWeight: 600
                text: dialog.words.reprintWhat
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Accessible.role: Accessible.Grouping
                Accessible.name: dialog.words.reprintWhat

                Choice {
                    id: teacherCopy

                    objectName: "reprintTeacherCopy"
                    caption: dialog.words.reprintTeacher
                    selected: !dialog.form.keys
                    other: keys
                    Accessible.description: dialog.words.reprintTeacherHint
                    onActivated: dialog.form.keys = false
                }
                Choice {
                    id: keys

                    objectName: "reprintKeys"
                    caption: dialog.words.reprintKeys
                    selected: dialog.form.keys
                    other: teacherCopy
                    Accessible.description: dialog.words.reprintKeysHint
                    onActivated: dialog.form.keys = true
                }
            }
            StyledText {
                objectName: "reprintHint"
                Layout.fillWidth: true
                textStyle: AppTheme.caption
                text: dialog.form.keys ? dialog.words.reprintKeysHint : dialog.words.reprintTeacherHint
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: 8
                spacing: 8

                Spinner {
                    Layout.alignment: Qt.AlignVCenter
                    visible: dialog.form.checking
                    Accessible.name: dialog.words.checking
                }
                DialogButton {
                    objectName: "reprintCancel"
                    caption: dialog.words.cancel
                    enabled: !dialog.form.checking
                    onActivated: dialog.form.cancelReprint()
                }
                DialogButton {
                    objectName: "reprintConfirm"
                    caption: dialog.words.confirm
                    primary: true
                    busy: dialog.form.checking
                    onActivated: dialog.form.confirmReprint()
                }
            }
        }
    }

    // One of two choices side by side: one stop for the pair, Left and Right move the choice.
    component Choice: ChoiceButton {
        id: pair

        property ChoiceButton other

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        focusPolicy: selected ? Qt.StrongFocus : Qt.ClickFocus
        Keys.onLeftPressed: pair.moveToOther()
        Keys.onRightPressed: pair.moveToOther()

        function moveToOther() {
            other.forceActiveFocus(Qt.TabFocusReason)
            other.clicked()
        }
    }
}
