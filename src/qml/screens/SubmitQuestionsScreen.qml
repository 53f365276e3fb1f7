pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem and background carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// Contributing questions to the bank: the welcome, the choice of class, subject, chapter and
// language (or why the teacher is blocked), the entry of the batch, and its submission.
Item {
    id: screen

    objectName: "submitQuestionsScreen"

    // The server ended the session: the dashboard signs out and opens the login.
    signal signInAgain()

    property SubmitQuestionsController controller: SubmitQuestionsController {
        catalogue: TopicsController
        notifier: NotificationService
        uploader: QuestionsController
        session: App.session
    }
    readonly property QuestionImportController importer: importBar.count > 0
                                                          ? (importBar.itemAt(0) as QuestionImportActions).importer : null
    readonly property bool draftWaiting: controller.draftWaiting
    onDraftWaitingChanged: if (draftWaiting) restoreDialog.open()

    // Where the screen is: the welcome, the choices (or why the teacher may not submit), the entry.
    readonly property int stage: !controller.guidelinesAcknowledged ? 0 : controller.enteringQuestions ? 2 : 1
    // Whether the step that replaced the content was taken from the keyboard: the control that takes
    // the focus then shows its ring.
    property bool keyboardStep: false
    // The guidelines go below the choices where their column would hold too few words a line.
    readonly property bool oneColumn: (width - 48 - 24) * 35 / 100 < 16 * AppTheme.body.size

    // After each step the focus goes to the first thing to do in what replaced the content, not to
    // the window: once the new content has its height (cards with wrapped lines take a few frames), so
    // that the focused control is scrolled into sight where it ends up.
    onStageChanged: {
        focusTimer.lastHeight = -1
        focusTimer.ticks = 0
        focusTimer.restart()
    }
    Timer {
        id: focusTimer

        property real lastHeight: -1
        property int ticks: 0

        interval: 30
        repeat: true
        onTriggered: {
            const height = leftScroll.contentHeight
            if (height !== lastHeight && ++ticks < 10) {
                lastHeight = height
                return
            }
            stop()
            screen.settleFocus()
        }
    }
    function settleFocus() {
        if (screen.controller.draftHeldElsewhere) {
            // The one thing to do while another window has the questions.
            heldNote.focusCheckAgain(keyboardStep ? Qt.TabFocusReason : Qt.OtherFocusReason)
            return
        }
        const content = stage === 0 ? welcome
                      : stage === 2 ? entry.itemAt(0)
                      : selection.count > 0 ? selection.itemAt(0) : blockedCard.itemAt(0)
        if (content === null)
            return
        // Left alone where a dialog opened meanwhile, or where the teacher got there first (the
        // content, or the header and the import bar above it).
        const shown = [T.Overlay.overlay, content, header, importBar.count > 0 ? importBar.itemAt(0) : null]
        for (let item = Window.activeFocusItem; item !== null; item = item.parent) {
            if (shown.includes(item))
                return
        }
        const reason = keyboardStep ? Qt.TabFocusReason : Qt.OtherFocusReason
        if (stage === 0)
            welcome.focusContinue(reason)
        else if (stage === 2)
            (content as QuestionEntryWidget).focusField(0, reason)
        else if (selection.count > 0)
            (content as SubmissionSelectionForm).focusFirstChoice(reason)
        else
            content.forceActiveFocus(reason)
    }

    // Page Up/Down, Home/End and the arrows scroll a column when the focused control does not use them.
    function scrollByKey(view: Flickable, event: KeyEvent) {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
            return
        const page = view.height - 40
        const end = Math.max(0, view.contentHeight - view.height)
        const steps = {
            [Qt.Key_Down]: 60, [Qt.Key_Up]: -60, [Qt.Key_PageDown]: page, [Qt.Key_PageUp]: -page,
            [Qt.Key_End]: end, [Qt.Key_Home]: -view.contentHeight,
        }
        const step = steps[event.key]
        if (step === undefined)
            return
        view.contentY = view.originY + Math.max(0, Math.min(end, view.contentY - view.originY + step))
        event.accepted = true
    }

    // After the first frame: the catalogue is fetched again on every visit, and a draft looked for.
    Timer {
        running: true
        interval: 0
        onTriggered: screen.controller.start()
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.background
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24

        SubmitQuestionsHeader {
            id: header

            Layout.fillWidth: true
            availableWidth: screen.width - 48
            controller: screen.controller
            onResetRequested: unsavedDialog.open()
            onRemoveAllRequested: removeAllDialog.open()
            onSubmitRequested: confirmationDialog.open()
            onSignInAgainRequested: screen.signInAgain()
            enabled: !screen.controller.draftHeldElsewhere
        }

        // Another window edits these questions: everything below is read-only until it is free.
        DraftHeldElsewhereNote {
            id: heldNote

            objectName: "draftHeldElsewhereNote"
            Layout.fillWidth: true
            visible: screen.controller.draftHeldElsewhere
            text: screen.controller.draftHeldElsewhereWords
            onVisibleChanged: if (visible) focusCheckAgain(Qt.OtherFocusReason)
            onCheckAgainRequested: screen.controller.checkAgain()
        }

        // Entering questions: the spreadsheet import above the form (made when shown, as the header's
        // buttons).
        Repeater {
            id: importBar

            model: screen.controller.enteringQuestions ? 1 : 0

            QuestionImportActions {
                objectName: "importActions"
                Layout.fillWidth: true
                Layout.topMargin: -8
                Layout.bottomMargin: -8
                controller: screen.controller
                enabled: !screen.controller.draftHeldElsewhere
            }
        }

        // Entering questions: the form, made anew each time (a bound file's Loader cannot build it).
        Repeater {
            id: entry

            model: screen.controller.enteringQuestions ? 1 : 0

            QuestionEntryWidget {
                Layout.fillWidth: true
                Layout.fillHeight: true
                questions: screen.controller.batch
                form: screen.controller.entryForm
                // Locked while an upload runs: what is sent is what the list shows.
                enabled: !screen.controller.isSubmitting && !screen.controller.draftHeldElsewhere
            }
        }

        // Before that: the welcome or the choices beside the guidelines (below them where the
        // guidelines would be too narrow to read).
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 0
            visible: !screen.controller.enteringQuestions
            enabled: !screen.controller.draftHeldElsewhere
            spacing: 24

            ScrollView {
                id: leftScroll

                objectName: "selectionColumn"
                // 65 parts of the width beside the guidelines' 35 (the screen's width: the row's own
                // would depend on this).
                Layout.preferredWidth: (screen.width - 48 - 24) * 65 / 100
                Layout.fillWidth: screen.oneColumn
                Layout.fillHeight: true
                contentWidth: availableWidth
                clip: true
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                // The keys the controls inside leave alone scroll the column.
                Keys.onPressed: (event) => screen.scrollByKey(leftScroll.contentItem, event)

                ColumnLayout {
                    width: leftScroll.availableWidth
                    spacing: 16

                    WelcomeCard {
                        id: welcome

                        visible: !screen.controller.guidelinesAcknowledged
                        onContinueRequested: (byKeyboard) => {
                            screen.keyboardStep = byKeyboard
                            screen.controller.acknowledgeGuidelines()
                        }
                    }
                    // Made when shown, at their width: wrapped lines first laid out in no width
                    // would keep the wrong height.
                    Repeater {
                        id: blockedCard

                        model: screen.controller.guidelinesAcknowledged && !screen.controller.canSubmitQuestions ? 1 : 0

                        SubmissionBlockedCard {
                            width: leftScroll.availableWidth
                            keyboardFocus: screen.keyboardStep
                            note: screen.controller.keptQuestionsNote
                        }
                    }
                    Repeater {
                        model: screen.controller.guidelinesAcknowledged && screen.controller.hasActiveStrikes ? 1 : 0

                        SubmissionStrikeCard {
                            width: leftScroll.availableWidth
                            countText: screen.controller.strikeCountText
                            lines: screen.controller.strikeLines
                            note: screen.controller.strikeNote
                        }
                    }
                    // Never made for a teacher who may not submit.
                    Repeater {
                        id: selection

                        model: screen.controller.guidelinesAcknowledged && screen.controller.canSubmitQuestions ? 1 : 0

                        SubmissionSelectionForm {
                            width: leftScroll.availableWidth
                            controller: screen.controller
                            onProceedRequested: (byKeyboard) => { screen.keyboardStep = byKeyboard }
                        }
                    }
                    Repeater {
                        model: screen.oneColumn ? 1 : 0

                        SubmissionGuidelinesCard {
                            width: leftScroll.availableWidth
                        }
                    }
                }
            }
            ScrollView {
                id: rightScroll

                objectName: "guidelinesColumn"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: !screen.oneColumn
                contentWidth: availableWidth
                clip: true
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                SubmissionGuidelinesCard {
                    width: rightScroll.availableWidth
                }
            }
        }
    }

    SubmissionConfirmationDialog {
        id: confirmationDialog

        rows: screen.controller.confirmationRows
        onAnswered: (confirmed) => {
            if (!confirmed)
                return
            // Once sent, the welcome takes the focus.
            screen.keyboardStep = confirmationFocus.byKeyboard
            screen.controller.confirmSubmission()
        }
    }
    FocusReturn {
        id: confirmationFocus

        popup: confirmationDialog
    }

    ConfirmDialog {
        id: unsavedDialog

        objectName: "unsavedChangesDialog"
        title: "Unsaved Changes"
        message: screen.controller.unsavedChangesMessage
        iconName: "warning"
        iconColor: AppTheme.warning
        cancelText: "Stay"
        confirmText: "Go Back"
        destructive: true
        closeOnOutsideClick: false
        onAnswered: (confirmed) => {
            if (!confirmed)
                return
            screen.keyboardStep = unsavedDialog.focusReturn.byKeyboard
            screen.controller.resetScreen()
        }
    }

    ConfirmDialog {
        id: removeAllDialog

        objectName: "removeAllDialog"
        title: "Remove All Questions"
        message: "Are you sure you want to remove " + (screen.controller.questionCount === 1 ? "the question"
                 : "all " + screen.controller.questionCount + " questions")
                 + "? The class, subject, chapter and language stay as they are."
        confirmText: "Remove all"
        destructive: true
        onAnswered: (confirmed) => {
            const form = entry.count > 0 ? entry.itemAt(0) as QuestionEntryWidget : null
            if (confirmed && form !== null)
                form.removeAll(removeAllDialog.focusReturn.byKeyboard)
        }
    }

    // Unanswered, a new batch would write over the old one: it takes an answer.
    ConfirmDialog {
        id: restoreDialog

        objectName: "restoreDraftDialog"
        title: "Restore your unsent questions?"
        message: screen.controller.draftMessage
        iconName: "restore"
        iconColor: AppTheme.brand
        cancelText: "Discard"
        confirmText: "Restore"
        focusConfirm: true
        closeOnOutsideClick: false
        closeOnEscape: false
        onAnswered: (confirmed) => {
            screen.keyboardStep = restoreDialog.focusReturn.byKeyboard
            confirmed ? screen.controller.restoreDraft() : screen.controller.discardDraft()
        }
    }

    component WelcomeCard: PanelCard {
        id: welcomeCard

        // Pressed from the keyboard or not.
        signal continueRequested(bool byKeyboard)

        function focusContinue(reason: int) {
            continueButton.forceActiveFocus(reason)
        }

        objectName: "welcomeCard"
        title: "Before You Begin"
        iconName: "info_outline"
        titleColor: AppTheme.brand
        // Heard with the button, as the focus reaches it.
        Accessible.description: rule.text

        StyledText {
            id: rule

            Layout.fillWidth: true
            textStyle: AppTheme.body
            text: "You must submit at least 10 questions in one submission."
            wrapMode: Text.Wrap
        }
        BrandButton {
            id: continueButton

            objectName: "continueButton"
            Layout.fillWidth: true
            caption: "Understand & Continue"
            iconName: "arrow_forward"
            onActivated: welcomeCard.continueRequested(visualFocus)
        }
    }
}
