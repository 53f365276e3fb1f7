import QtQuick
import QtQuick.Dialogs
import Orvanta

// The platform's folder dialog behind the FolderPicker interface: a controller that asks through
// `picker` gets the chosen folder, or none when the teacher cancels.
Item {
    id: root

    readonly property DialogFolderPicker picker: DialogFolderPicker {
        onOpenRequested: dialog.open()
    }
    readonly property alias dialog: dialog

    FolderDialog {
        id: dialog

        title: root.picker.title
        currentFolder: root.picker.startFolder
        onAccepted: root.picker.accept(selectedFolder, currentFolder)
        onRejected: root.picker.reject()
    }
}
