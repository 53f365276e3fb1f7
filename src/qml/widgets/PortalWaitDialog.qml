import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Orvanta

// The content carries ids for its siblings; building it at once is intended.
// qmllint disable deferred-property-id

// Holds the window while the desktop's own chooser is open: a click behind it does nothing, and
// Cancel closes the desktop's chooser too.
Dialog {
    id: dialog

    property bool waiting: false

    signal cancelRequested()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 440, 440)
    modal: true
    focus: true
    dim: true
    padding: 24
    // The desktop's chooser answers; Escape here asks it to close.
    closePolicy: Popup.NoAutoClose
    visible: waiting
    onOpened: cancelButton.forceActiveFocus(Qt.TabFocusReason)

    readonly property FocusReturn focusReturn: FocusReturn { popup: dialog }
    readonly property string accessibleDescription: hint.text

    T.Overlay.modal: Rectangle { color: AppTheme.scrim }

    background: Rectangle {
        radius: 5
        color: AppTheme.surface
        border.width: 1
        border.color: AppTheme.border
    }
    header: null
    contentItem: ColumnLayout {
        spacing: 12

        StyledText {
            Layout.fillWidth: true
            textStyle: AppTheme.heading3
            text: dialog.title
            wrapMode: Text.Wrap
        }
        StyledText {
            id: hint

            Layout.fillWidth: true
            textStyle: AppTheme.body
            color: AppTheme.textSecondary
            text: "Choose in the window your desktop opened. This window waits until you do."
            wrapMode: Text.Wrap
        }
        DialogButton {
            id: cancelButton

            objectName: dialog.objectName + "Cancel"
            Layout.alignment: Qt.AlignRight
            caption: "Cancel"
            onActivated: dialog.cancelRequested()
            Keys.onEscapePressed: dialog.cancelRequested()
        }
    }
}
