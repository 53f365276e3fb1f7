import QtQuick
import QtQuick.Layouts
import Orvanta

// The bar above the question entry form: "Import…" and "Save template…" with a line on what a
// spreadsheet holds, their file and folder pickers, and the import summary. Imported rows join the batch as the entry form's do.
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

    implicitWidth: bar.implicitWidth
    implicitHeight: bar.implicitHeight

    RowLayout {
        id: bar

        anchors.fill: parent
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
