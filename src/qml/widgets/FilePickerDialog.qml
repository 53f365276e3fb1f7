import QtQuick
import QtQuick.Dialogs
import Orvanta

// The platform's file dialog behind the FilePicker interface: a controller that asks through
// `picker` gets the chosen file, or none when the teacher cancels.
Item {
    id: root

    readonly property DialogFilePicker picker: DialogFilePicker {
        onOpenRequested: dialog.open()
    }
    readonly property alias dialog: dialog

    FileDialog {
        id: dialog

        title: root.picker.title
        fileMode: FileDialog.OpenFile
        nameFilters: root.picker.nameFilters
        currentFolder: root.picker.startFolder
        onAccepted: root.picker.accept(selectedFile)
        onRejected: root.picker.reject()
    }
}
