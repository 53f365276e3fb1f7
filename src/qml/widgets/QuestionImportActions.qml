import QtQuick
import QtQuick.Layouts
import Orvanta

// The bar above the question entry form: "Import…" and "Save template…" with a line on what a
// spreadsheet holds, their file and folder pickers, and the import summary. Imported rows join the
// batch as the entry form's do.
Item {
    id: actions

    required property SubmitQuestionsController controller
    readonly property QuestionImportController importer: QuestionImportController {
        batch: actions.controller.batch
        notifier: NotificationService
        filePicker: importFilePicker.picker
        folderPicker: templateFolderPicker.picker
        onQuestionsUpdated: (list) => actions.controller.onQuestionsUpdated(list)
        onSummaryReady: importSummary.open()
    }

    implicitWidth: bar.implicitWidth
    implicitHeight: bar.implicitHeight

    // The button that opened a file or folder dialog has the focus back once the dialogs it led to
    // are done, with its ring when it was pressed from the keyboard (Qt gives it back without).
    property OutlineButton asker: null
    property bool askedByKeyboard: false
    function ask(button: OutlineButton) {
        asker = button
        askedByKeyboard = button.visualFocus
    }
    function focusAsker() {
        if (asker === null || !asker.visible || !asker.enabled)
            return
        const reason = askedByKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason
        asker.forceActiveFocus(reason)
        // Qt gave it the focus back already, as a popup's: the ring follows this reason.
        asker.focusReason = reason
    }
    readonly property bool busy: importer.busy
    // (Once the buttons are enabled again.)
    onBusyChanged: if (!busy) refocus.restart()
    Timer {
        id: refocus

        interval: 0
        onTriggered: if (!importSummary.visible) actions.focusAsker()
    }

    // The buttons go below the line where it would be left too narrow to read (large text).
    GridLayout {
        id: bar

        anchors.fill: parent
        columns: buttons.implicitWidth + columnSpacing + 22 * AppTheme.body.size <= actions.width ? 2 : 1
        columnSpacing: 12
        rowSpacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Icon {
                name: "table_chart"
                size: 20
                color: AppTheme.textSecondary
            }
            StyledText {
                objectName: "importHintText"
                Layout.fillWidth: true
                textStyle: AppTheme.bodyLight
                text: actions.importer.barText
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        RowLayout {
            id: buttons

            spacing: 12
            OutlineButton {
                id: importButton

                objectName: "importButton"
                // Its spinner turns while the file is read, not while a chooser is open.
                enabled: !actions.controller.isSubmitting && !actions.importer.savingTemplate
                busy: actions.importer.reading
                caption: actions.importer.importCaption
                Accessible.description: actions.importer.importHint
                iconName: "file_upload"
                onActivated: {
                    actions.ask(importButton)
                    actions.importer.importQuestions()
                }
            }
            OutlineButton {
                id: templateButton

                objectName: "saveTemplateButton"
                enabled: !actions.controller.isSubmitting && !actions.importer.importing
                caption: actions.importer.templateCaption
                Accessible.description: actions.importer.templateHint
                iconName: "file_download"
                onActivated: {
                    actions.ask(templateButton)
                    actions.importer.saveTemplate()
                }
            }
        }
    }

    FilePickerDialog {
        id: importFilePicker

        objectName: "importFilePicker"
    }
    FolderPickerDialog {
        id: templateFolderPicker

        objectName: "templateFolderPicker"
    }
    QuestionImportSummaryDialog {
        id: importSummary

        importer: actions.importer
        onClosed: actions.focusAsker()
    }
}
