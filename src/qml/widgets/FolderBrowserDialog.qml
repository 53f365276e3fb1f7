pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Orvanta

// The content carries ids for its siblings; building it at once is intended.
// qmllint disable deferred-property-id

// The program's own folder dialog: the folder on show is the one chosen, a folder inside is opened
// with a click or Enter, and a path can be typed. Closing it any other way is a cancel. In file mode
// it chooses a file matching nameFilters instead: Enter or a double click on a file, or "Open".
Dialog {
    id: dialog

    // What "Choose" answers; follows the folder on show.
    property url selectedFolder
    property bool fileMode: false
    property var nameFilters: []
    // File mode: the file under the keyboard, empty on a folder.
    property url currentFile
    readonly property FolderBrowser browser: FolderBrowser {
        fileMode: dialog.fileMode
        nameFilters: dialog.nameFilters
        onFolderChanged: {
            dialog.selectedFolder = folderUrl
            // A new folder starts with its first entry under the keyboard.
            folders.currentIndex = 0
            folders.positionViewAtBeginning()
            dialog.currentFile = fileAt(folders.currentIndex)
        }
    }
    property bool answered: true

    signal chosen(url folder)
    signal cancelled()

    // A folder opens; in file mode a file is chosen.
    function activateRow(row) {
        const file = browser.fileAt(row)
        if (String(file).length > 0) {
            currentFile = file
            accept()
        } else {
            browser.openRow(row)
        }
    }

    function openAt(folder) {
        if (!browser.open(String(folder)))
            browser.open("~")
        browser.clearError()
        answered = false
        open()
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 560, 560)
    // On a low window the list of folders gives up height first.
    height: Math.min(implicitHeight, parent ? parent.height - 16 : implicitHeight)
    modal: true
    focus: true
    dim: true
    padding: 24
    closePolicy: Popup.CloseOnEscape
    onOpened: folders.forceActiveFocus(Qt.TabFocusReason)
    onAccepted: { answered = true; chosen(fileMode ? currentFile : selectedFolder) }
    onRejected: { answered = true; cancelled() }
    // Closed by Escape or by whoever opened it: the question still needs its answer.
    onClosed: if (!answered) { answered = true; cancelled() }

    // Closing gives the keyboard back to the button that opened it.
    readonly property FocusReturn focusReturn: FocusReturn { popup: dialog }

    T.Overlay.modal: Rectangle { color: AppTheme.scrim }

    background: Rectangle {
        radius: 5
        color: AppTheme.surface
        border.width: 1
        border.color: AppTheme.border
    }
    header: null
    contentItem: ColumnLayout {
        id: content

        spacing: 12

        StyledText {
            Layout.fillWidth: true
            textStyle: AppTheme.heading3
            text: dialog.title
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            IconButton {
                objectName: dialog.objectName + "Up"
                iconName: "arrow_upward"
                caption: "Parent folder"
                showTip: true
                enabled: dialog.browser.canGoUp
                onActivated: dialog.browser.up()
            }
            IconButton {
                objectName: dialog.objectName + "Home"
                iconName: "home"
                caption: "Home folder"
                showTip: true
                onActivated: dialog.browser.open("~")
            }
            TextField {
                id: path

                objectName: dialog.objectName + "Path"
                Layout.fillWidth: true
                implicitHeight: Math.max(40, contentHeight + 16)
                hoverEnabled: true
                selectByMouse: true
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.body.pixelSize
                font.weight: AppTheme.body.weight
                color: AppTheme.textPrimary
                text: dialog.browser.folder
                Accessible.name: "Folder path"
                Accessible.description: dialog.browser.error
                onTextEdited: dialog.browser.clearError()
                // Enter opens the typed folder; Enter again chooses it.
                onAccepted: {
                    const file = dialog.fileMode ? dialog.browser.fileAtPath(text) : ""
                    if (String(file).length > 0) {
                        dialog.currentFile = file
                        dialog.accept()
                    } else if (text === dialog.browser.folder && !dialog.fileMode) {
                        dialog.accept()
                    } else if (dialog.browser.open(text)) {
                        text = Qt.binding(() => dialog.browser.folder)
                    }
                }
                Keys.onEscapePressed: event => {
                    if (text !== dialog.browser.folder) {
                        text = Qt.binding(() => dialog.browser.folder)
                        dialog.browser.clearError()
                    } else {
                        event.accepted = false
                    }
                }

                background: Rectangle {
                    radius: 5
                    color: AppTheme.surface
                    border.width: path.activeFocus ? 2 : 1
                    border.color: dialog.browser.error ? AppTheme.error
                                : path.activeFocus ? AppTheme.brand
                                : path.hovered ? AppTheme.textSecondary : AppTheme.border
                    Behavior on border.color { ColorAnimation { duration: 150 } }
                }
            }
        }
        StyledText {
            objectName: dialog.objectName + "Error"
            Layout.fillWidth: true
            visible: dialog.browser.error.length > 0
            textStyle: AppTheme.caption
            color: AppTheme.error
            text: dialog.browser.error
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        ListView {
            id: folders

            objectName: dialog.objectName + "Folders"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 280
            Layout.minimumHeight: 120
            clip: true
            model: dialog.browser
            activeFocusOnTab: true
            keyNavigationEnabled: true
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List
            Accessible.name: (dialog.fileMode ? "Files and folders in " : "Folders in ") + dialog.browser.folder
            onCurrentIndexChanged: dialog.currentFile = dialog.browser.fileAt(currentIndex)
            Keys.onReturnPressed: dialog.activateRow(currentIndex)
            Keys.onEnterPressed: dialog.activateRow(currentIndex)
            Keys.onSpacePressed: dialog.activateRow(currentIndex)
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Backspace) {
                    dialog.browser.up()
                    event.accepted = true
                }
            }
            ScrollBar.vertical: ScrollBar { policy: folders.contentHeight > folders.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

            Rectangle {
                anchors.fill: parent
                z: -1
                radius: 5
                color: "transparent"
                border.width: folders.activeFocus ? 2 : 1
                border.color: folders.activeFocus ? AppTheme.brand : AppTheme.border
            }
            StyledText {
                anchors.centerIn: parent
                width: parent.width - 32
                horizontalAlignment: Text.AlignHCenter
                visible: text.length > 0
                textStyle: AppTheme.body
                color: AppTheme.textSecondary
                text: dialog.browser.emptyText
                wrapMode: Text.Wrap
            }

            delegate: ItemDelegate {
                id: row

                required property int index
                required property string name
                required property bool isFolder

                width: ListView.view.width
                hoverEnabled: true
                focusPolicy: Qt.NoFocus
                highlighted: ListView.isCurrentItem && ListView.view.activeFocus
                Accessible.role: Accessible.ListItem
                Accessible.name: name
                Accessible.description: dialog.fileMode ? (isFolder ? "Folder" : "File") : ""
                // A file is chosen by a second click (or "Open"); a folder opens at once.
                onClicked: {
                    if (isFolder) {
                        dialog.browser.openRow(index)
                    } else {
                        ListView.view.currentIndex = index
                        ListView.view.forceActiveFocus(Qt.MouseFocusReason)
                    }
                }
                onDoubleClicked: if (!isFolder) dialog.activateRow(index)

                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: Rectangle {
                    color: row.highlighted ? AppTheme.brandTint10 : row.hovered ? AppTheme.hover : "transparent"
                    border.width: row.highlighted ? 2 : 0
                    border.color: AppTheme.brand
                    radius: 5
                    Behavior on color { ColorAnimation { duration: 150 } }
                }
                contentItem: RowLayout {
                    spacing: 10
                    Icon {
                        name: row.isFolder ? "folder" : "description"
                        size: 20
                        color: AppTheme.textSecondary
                    }
                    StyledText {
                        Layout.fillWidth: true
                        textStyle: AppTheme.body
                        text: row.name
                        elide: Text.ElideMiddle
                    }
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            DialogButton {
                objectName: dialog.objectName + "Cancel"
                caption: "Cancel"
                onActivated: dialog.reject()
            }
            DialogButton {
                objectName: dialog.objectName + "Choose"
                caption: dialog.fileMode ? "Open" : "Choose"
                primary: true
                enabled: !dialog.fileMode || String(dialog.currentFile).length > 0
                Accessible.description: dialog.fileMode ? "Open a file: choose one in the list"
                                                        : "Save into " + dialog.browser.folder
                onActivated: dialog.accept()
            }
        }
    }
}
