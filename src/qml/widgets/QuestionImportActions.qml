import QtQuick
import Orvanta

// "Import…" and "Save template…" beside the submit screen's header buttons, with their file and
// folder pickers and the import summary. Imported rows join the batch as the entry form's do.
Item {
    id: actions

    required property SubmitQuestionsController controller
    readonly property QuestionImportController importer: QuestionImportController {
        batch: actions.controller.batch
        filePicker: importFilePicker.picker
        folderPicker: templateFolderPicker.picker
        onQuestionsUpdated: (list) => actions.controller.onQuestionsUpdated(list)
        onSummaryReady: importSummary.open()
    }

    implicitWidth: buttons.implicitWidth
    implicitHeight: buttons.implicitHeight

    Row {
        id: buttons

        spacing: 12

        OutlineButton {
            objectName: "importButton"
            enabled: !actions.controller.isSubmitting
            busy: actions.importer.busy
            caption: actions.importer.importCaption
            Accessible.description: actions.importer.importHint
            iconName: "file_upload"
            onActivated: actions.importer.importQuestions()
        }
        OutlineButton {
            objectName: "saveTemplateButton"
            enabled: !actions.controller.isSubmitting && !actions.importer.busy
            caption: actions.importer.templateCaption
            Accessible.description: actions.importer.templateHint
            iconName: "file_download"
            onActivated: actions.importer.saveTemplate()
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
    }
}
