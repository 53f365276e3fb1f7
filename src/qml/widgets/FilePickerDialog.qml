import QtQuick
import Orvanta

// The file question behind the FilePicker interface: a controller that asks through `picker` gets
// the chosen file, or none when the teacher cancels. The desktop's own chooser where its portal
// answers, else the program's dialog in file mode.
Item {
    id: root

    readonly property DialogFilePicker picker: DialogFilePicker {
        preferences: App.preferences
        onOpenRequested: browser.openAt(root.picker.startFolder)
    }
    readonly property FolderBrowserDialog dialog: browser

    FolderBrowserDialog {
        id: browser

        objectName: root.objectName + "Browser"
        title: root.picker.title
        fileMode: true
        nameFilters: root.picker.nameFilters
        onChosen: file => root.picker.accept(file)
        onCancelled: root.picker.reject()
    }
    PortalWaitDialog {
        objectName: root.objectName + "PortalWait"
        title: root.picker.title
        waiting: root.picker.portalOpen
        onCancelRequested: root.picker.cancelPortal()
    }
}
