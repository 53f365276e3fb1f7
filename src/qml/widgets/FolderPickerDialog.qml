import QtQuick
import Orvanta

// The folder question behind the FolderPicker interface: a controller that asks through `picker`
// gets the chosen folder, or none when the teacher cancels. The desktop's own chooser where its
// portal answers (the window waits behind a scrim meanwhile), else the program's dialog.
Item {
    id: root

    readonly property DialogFolderPicker picker: DialogFolderPicker {
        preferences: App.preferences
        onOpenRequested: browser.openAt(root.picker.startFolder)
    }
    readonly property FolderBrowserDialog dialog: browser

    FolderBrowserDialog {
        id: browser

        objectName: root.objectName + "Browser"
        title: root.picker.title
        onChosen: folder => root.picker.accept(folder)
        onCancelled: root.picker.reject()
    }
    PortalWaitDialog {
        objectName: root.objectName + "PortalWait"
        title: root.picker.title
        waiting: root.picker.portalOpen
        onCancelRequested: root.picker.cancelPortal()
    }
}
