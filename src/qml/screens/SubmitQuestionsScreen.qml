pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem and background carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// Contributing questions to the bank: the welcome, the choice of class, subject, chapter and
// language (or why the teacher is blocked), the entry of the batch, and its submission.
Item {
    id: screen

    objectName: "submitQuestionsScreen"

    property SubmitQuestionsController controller: SubmitQuestionsController {
        catalogue: TopicsController
        uploader: QuestionsController
    }
    readonly property QuestionImportController importer: importActions.importer
    readonly property bool draftWaiting: controller.draftWaiting
    onDraftWaitingChanged: if (draftWaiting) restoreDialog.open()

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

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            ColumnLayout {
                spacing: 4
                StyledText { textStyle: AppTheme.heading2; text: "Submit Questions to Bank" }
                StyledText {
                    objectName: "headerSubtitle"
                    textStyle: AppTheme.bodyLight
                    text: screen.controller.headerSubtitle
                }
            }
            Item {
                Layout.fillWidth: true
            }
            OutlineButton {
                objectName: "resetButton"
                visible: screen.controller.enteringQuestions
                enabled: !screen.controller.isSubmitting
                caption: "Reset"
                iconName: "refresh"
                onActivated: unsavedDialog.open()
            }
            Item {
                id: submitArea

                objectName: "submitArea"
                visible: screen.controller.enteringQuestions
                implicitWidth: submitButton.implicitWidth
                implicitHeight: submitButton.implicitHeight

                // Under the button: the pointer over it while it is disabled, so that the tooltip
                // says why.
                MouseArea {
                    id: submitHover

                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.NoButton
                }
                ToolTip {
                    objectName: "submitTooltip"
                    visible: submitHover.containsMouse || submitButton.hovered || submitButton.visualFocus
                    delay: 300
                    text: screen.controller.submitTooltip
                }

                ButtonBase {
                    id: submitButton

                    objectName: "submitQuestionsButton"
                    anchors.fill: parent
                    enabled: screen.controller.submitEnabled && !screen.controller.isSubmitting
                    caption: screen.controller.isSubmitting ? "Submitting..." : "Submit Questions"
                    Accessible.description: screen.controller.submitTooltip
                    implicitWidth: submitRow.implicitWidth + 40
                    implicitHeight: 44
                    focusRadius: 5
                    onActivated: confirmationDialog.open()

                    background: Rectangle {
                        radius: 5
                        color: submitButton.lit ? Qt.darker(AppTheme.success, 1.1) : AppTheme.success
                        opacity: submitButton.enabled ? 1 : 0.5
                        Behavior on color { ColorAnimation { duration: 150 } }
                    }
                    contentItem: Item {
                        Row {
                            id: submitRow

                            anchors.centerIn: parent
                            spacing: 8
                            Spinner {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: screen.controller.isSubmitting
                                size: 18
                                tone: "white"
                            }
                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: !screen.controller.isSubmitting
                                name: "upload"
                                color: "white"
                            }
                            StyledText {
                                anchors.verticalCenter: parent.verticalCenter
                                textStyle: AppTheme.label
                                fixedWeight: 600
                                color: "white"
                                text: submitButton.caption
                            }
                        }
                    }
                }
            }
        }

        // Entering questions: the spreadsheet import above the form.
        QuestionImportActions {
            id: importActions

            objectName: "importActions"
            Layout.fillWidth: true
            Layout.topMargin: -8
            Layout.bottomMargin: -8
            visible: screen.controller.enteringQuestions
            controller: screen.controller
        }

        // Entering questions: the form, made anew each time (a bound file's Loader cannot build it).
        Repeater {
            model: screen.controller.enteringQuestions ? 1 : 0

            QuestionEntryWidget {
                Layout.fillWidth: true
                Layout.fillHeight: true
                questions: screen.controller.batch
                // Locked while an upload runs: what is sent is what the list shows.
                enabled: !screen.controller.isSubmitting
                onQuestionsUpdated: (list) => screen.controller.onQuestionsUpdated(list)
            }
        }

        // Before that: the welcome or the choices beside the guidelines.
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 0
            visible: !screen.controller.enteringQuestions
            spacing: 24

            ScrollView {
                id: leftScroll

                objectName: "selectionColumn"
                // 65 parts of the width beside the guidelines' 35 (the screen's width: the row's own
                // would depend on this).
                Layout.preferredWidth: (screen.width - 48 - 24) * 65 / 100
                Layout.fillHeight: true
                contentWidth: availableWidth
                clip: true

                ColumnLayout {
                    width: leftScroll.availableWidth
                    spacing: 16

                    WelcomeCard {
                        visible: !screen.controller.guidelinesAcknowledged
                        onContinueRequested: screen.controller.acknowledgeGuidelines()
                    }
                    // Made when shown, at their width: wrapped lines first laid out in no width
                    // would keep the wrong height.
                    Repeater {
                        model: screen.controller.guidelinesAcknowledged && screen.controller.hasActiveStrikes ? 1 : 0

                        StrikeCard {
                            width: leftScroll.availableWidth
                            countText: screen.controller.strikeCountText
                            lines: screen.controller.strikeLines
                            note: screen.controller.strikeNote
                        }
                    }
                    Repeater {
                        model: screen.controller.guidelinesAcknowledged && !screen.controller.canSubmitQuestions ? 1 : 0

                        BlockedCard {
                            width: leftScroll.availableWidth
                        }
                    }
                    // Never made for a teacher who may not submit.
                    Repeater {
                        model: screen.controller.guidelinesAcknowledged && screen.controller.canSubmitQuestions ? 1 : 0

                        SubmissionSelectionForm {
                            width: leftScroll.availableWidth
                            controller: screen.controller
                        }
                    }
                }
            }
            ScrollView {
                id: rightScroll

                objectName: "guidelinesColumn"
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                clip: true

                SubmissionGuidelinesCard {
                    width: rightScroll.availableWidth
                }
            }
        }
    }

    SubmissionConfirmationDialog {
        id: confirmationDialog

        rows: screen.controller.confirmationRows
        onAnswered: (confirmed) => { if (confirmed) screen.controller.confirmSubmission() }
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
        onAnswered: (confirmed) => { if (confirmed) screen.controller.resetScreen() }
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
        onAnswered: (confirmed) => confirmed ? screen.controller.restoreDraft() : screen.controller.discardDraft()
    }

    component WelcomeCard: PanelCard {
        id: welcome

        signal continueRequested()

        objectName: "welcomeCard"
        title: "Before You Begin"
        iconName: "info_outline"
        titleColor: AppTheme.brand

        StyledText {
            Layout.fillWidth: true
            textStyle: AppTheme.body
            text: "You must submit at least 10 questions in one submission."
            wrapMode: Text.Wrap
        }
        BrandButton {
            objectName: "continueButton"
            Layout.fillWidth: true
            caption: "Understand & Continue"
            iconName: "arrow_forward"
            onActivated: welcome.continueRequested()
        }
    }

    component StrikeCard: PanelCard {
        id: strikes

        property string countText
        property var lines: []
        property string note

        objectName: "strikeCard"
        title: "Strike Information"
        iconName: "warning"
        titleColor: AppTheme.error
        border.color: AppTheme.tint(AppTheme.error, 0.3)

        StyledText {
            objectName: "strikeCount"
            Layout.fillWidth: true
            textStyle: AppTheme.body
            fixedWeight: 600
            text: strikes.countText
        }
        Repeater {
            model: strikes.lines.length
            RowLayout {
                id: strikeLine

                required property int index

                Layout.fillWidth: true
                spacing: 8
                Rectangle { implicitWidth: 6; implicitHeight: 6; radius: 3; color: AppTheme.error }
                StyledText {
                    objectName: "strikeLine"
                    Layout.fillWidth: true
                    textStyle: AppTheme.body
                    text: strikes.lines[strikeLine.index]
                    wrapMode: Text.Wrap
                }
            }
        }
        SubmissionNote {
            iconName: "info_outline"
            tone: AppTheme.error
            text: strikes.note
        }
    }

    component BlockedCard: PanelCard {
        objectName: "blockedMessage"
        border.color: AppTheme.tint(AppTheme.error, 0.3)

        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "block"
            size: 48
            color: AppTheme.error
        }
        StyledText {
            Layout.alignment: Qt.AlignHCenter
            textStyle: AppTheme.heading3
            color: AppTheme.error
            text: "Submission Blocked"
        }
        StyledText {
            objectName: "blockedText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            textStyle: AppTheme.body
            color: AppTheme.error
            wrapMode: Text.Wrap
            text: "You cannot submit new questions due to having 3 or more active strikes. Please wait for strikes to expire."
        }
    }
}
