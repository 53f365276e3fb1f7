import QtQuick
import QtQuick.Dialogs
import Orvanta

// The folder dialog behind the FolderPicker interface: a controller that asks through `picker` gets
// the chosen folder, or none when the teacher cancels. The desktop's own chooser where it has one,
// else the program's.
Item {
    id: root

    readonly property DialogFolderPicker picker: DialogFolderPicker {
        onOpenRequested: root.picker.platformDialog ? platform.open() : browser.openAt(root.picker.startFolder)
    }
    readonly property var dialog: picker.platformDialog ? platform : browser

    FolderDialog {
        id: platform

        title: root.picker.title
        currentFolder: root.picker.startFolder
        onAccepted: root.picker.accept(selectedFolder, currentFolder)
        onRejected: root.picker.reject()
    }
    FolderBrowserDialog {
        id: browser

        objectName: root.objectName + "Browser"
        title: root.picker.title
        onChosen: folder => root.picker.accept(folder)
        onCancelled: root.picker.reject()
    }
}
