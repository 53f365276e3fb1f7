pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Orvanta

// The content carries ids for its siblings; building it at once is intended.
// qmllint disable deferred-property-id

// "Print…" of a quiz card: how many sets, teacher or student copy, one PDF or one file per set.
// The form (QuizPrintForm) holds the choice and its texts; Escape and a click outside cancel.
Dialog {
    id: dialog

    required property QuizPrintForm form
    readonly property var words: dialog.form.words

    objectName: "quizPrintDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 40 : 560, Math.max(520, content.implicitWidth + 48))
    modal: true
    dim: true
    focus: true
    height: Math.min(implicitHeight, parent ? parent.height - 16 : implicitHeight)
    padding: 20
    // The second press of a double click on "Print…" lands beside the dialog it has just opened:
    // not a dismissal.
    closePolicy: settling.running ? Popup.CloseOnEscape : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: settling.restart()
    readonly property Timer settling: Timer { interval: 500 } // longer than a double click takes
    title: words.title

    // Shown while the form has a quiz to print; closing by Escape or outside cancels it.
    Connections {
        target: dialog.form
        function onOpenChanged() {
            if (dialog.form.dialogOpen && !dialog.visible)
                dialog.open()
            else if (!dialog.form.dialogOpen && dialog.visible)
                dialog.close()
        }
    }
    // The keyboard starts on the current number of sets.
    onOpened: setsRow.focusChosen()

    // Closing gives the keyboard back to the button that opened it.
    readonly property FocusReturn focusReturn: FocusReturn {
        popup: dialog
        // "Reprint from code…" opens its own form, which takes the keyboard.
        giveBack: !dialog.form.reprintOpen
    }
    onClosed: dialog.form.cancel()

    T.Overlay.modal: Rectangle { color: AppTheme.scrim }

    background: Rectangle {
        radius: 5
        color: AppTheme.surface
        border.width: 1
        border.color: AppTheme.border
    }
    header: null
    // The dialog is one node to a screen reader, named by its title; the quiz it prints is the
    // description, read as it opens (by the accessibility factory).
    readonly property string accessibleDescription: dialog.form.quizText

    // Scrolls when the window is too low for it (large text on a small screen); a control taken by
    // the keyboard is scrolled into sight. Inset by the focus ring's width, so the ring is not cut.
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
                objectName: "printDialogQuiz"
                Layout.fillWidth: true
                textStyle: AppTheme.bodyLight
                text: dialog.form.quizText
                wrapMode: Text.Wrap
            }

            GroupLabel { text: dialog.words.setsLabel }
            Row {
                id: setsRow

                function focusChosen() {
                    const button = setsRepeater.itemAt(dialog.form.sets - 1)
                    if (button)
                        button.forceActiveFocus(Qt.TabFocusReason)
                }

                spacing: 8
                Accessible.role: Accessible.Grouping
                Accessible.name: dialog.words.setsLabel

                Repeater {
                    id: setsRepeater

                    model: 6

                    ChoiceButton {
                        required property int index
                        readonly property int sets: index + 1

                        objectName: "printSets-" + sets
                        implicitWidth: Math.max(48, implicitContentWidth + leftPadding + rightPadding)
                        caption: String(sets)
                        selected: dialog.form.sets === sets
                        // One stop for the row, as for a group of radio buttons.
                        focusPolicy: selected ? Qt.StrongFocus : Qt.ClickFocus
                        onActivated: dialog.form.sets = sets
                        // Left and Right move the choice, as in a group of radio buttons.
                        Keys.onLeftPressed: dialog.pickSets(sets - 1)
                        Keys.onRightPressed: dialog.pickSets(sets + 1)
                    }
                }
            }
            StyledText {
                Layout.fillWidth: true
                textStyle: AppTheme.caption
                text: dialog.words.setsHint
                wrapMode: Text.Wrap
            }

            GroupLabel { text: dialog.words.copyLabel }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Accessible.role: Accessible.Grouping
                Accessible.name: dialog.words.copyLabel

                PairChoice {
                    id: teacherCopy

                    objectName: "printTeacherCopy"
                    caption: dialog.words.teacherCopy
                    selected: !dialog.form.studentCopy
                    other: studentCopy
                    Accessible.description: dialog.words.teacherHint
                    onActivated: dialog.form.studentCopy = false
                }
                PairChoice {
                    id: studentCopy

                    objectName: "printStudentCopy"
                    caption: dialog.words.studentCopy
                    selected: dialog.form.studentCopy
                    other: teacherCopy
                    Accessible.description: dialog.words.studentHint
                    onActivated: dialog.form.studentCopy = true
                }
            }
            StyledText {
                objectName: "printCopyHint"
                Layout.fillWidth: true
                textStyle: AppTheme.caption
                text: dialog.form.studentCopy ? dialog.words.studentHint : dialog.words.teacherHint
                wrapMode: Text.Wrap
            }

            GroupLabel { text: dialog.words.filesLabel }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Accessible.role: Accessible.Grouping
                Accessible.name: dialog.words.filesLabel

                PairChoice {
                    id: oneFile

                    objectName: "printOneFile"
                    caption: dialog.words.oneFile
                    enabled: dialog.form.fileChoiceEnabled
                    selected: dialog.form.oneFile || !enabled
                    other: filePerSet
                    onActivated: dialog.form.oneFile = true
                }
                PairChoice {
                    id: filePerSet

                    objectName: "printFilePerSet"
                    caption: dialog.words.filePerSet
                    enabled: dialog.form.fileChoiceEnabled
                    selected: !dialog.form.oneFile && enabled
                    other: oneFile
                    onActivated: dialog.form.oneFile = false
                }
            }

            StyledText {
                objectName: "printSummary"
                Layout.fillWidth: true
                Layout.topMargin: 4
                textStyle: AppTheme.body
                fixedWeight: 600
                text: dialog.form.summary
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 8

                // The sets of an earlier print again, from the code on their header.
                DialogButton {
                    objectName: "printReprint"
                    flat: true
                    caption: dialog.words.reprint
                    onActivated: dialog.form.openReprint()
                }
                Item { Layout.fillWidth: true }
                DialogButton {
                    id: cancelButton

                    objectName: "printCancel"
                    caption: dialog.words.cancel
                    KeyNavigation.right: confirmButton
                    onActivated: dialog.form.cancel()
                }
                DialogButton {
                    id: confirmButton

                    objectName: "printConfirm"
                    caption: dialog.words.confirm
                    primary: true
                    onActivated: dialog.form.confirm()
                }
            }
        }
    }

    function pickSets(sets) {
        if (sets < 1 || sets > setsRepeater.count)
            return
        // The focus moves first: the chosen button then takes the row's one stop.
        setsRepeater.itemAt(sets - 1).forceActiveFocus(Qt.TabFocusReason)
        dialog.form.sets = sets
    }

    component GroupLabel: StyledText {
        Layout.fillWidth: true
        Layout.topMargin: 4
        textStyle: AppTheme.label
        fixedWeight: 600
    }

    // One of two choices side by side, sharing the row: one stop for the pair, Left and Right move
    // the choice, as for a group of radio buttons.
    component PairChoice: ChoiceButton {
        id: pair

        property ChoiceButton other

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        focusPolicy: selected ? Qt.StrongFocus : Qt.ClickFocus
        // A choice that does not apply (files, for a single set) is greyed out.
        opacity: enabled ? 1 : 0.45
        Keys.onLeftPressed: pair.moveToOther()
        Keys.onRightPressed: pair.moveToOther()

        function moveToOther() {
            if (!other || !other.enabled)
                return
            other.forceActiveFocus(Qt.TabFocusReason)
            other.clicked()
        }
    }
}
