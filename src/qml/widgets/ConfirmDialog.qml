import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Orvanta

// The content carries ids for its siblings; building it at once is intended.
// qmllint disable deferred-property-id

// A confirmation: answers false on cancel and true on confirm; a click outside and Escape cancel
// unless the dialog says it cannot be dismissed that way.
Dialog {
    id: dialog

    property string message
    property string confirmText
    property string cancelText: "Cancel"
    property bool destructive: false
    property bool closeOnOutsideClick: true
    property bool closeOnEscape: true
    // Where the safe answer is the confirmation, it has the focus instead.
    property bool focusConfirm: false
    // An optional icon before the title.
    property string iconName
    property color iconColor: AppTheme.textPrimary

    // Where the keyboard goes when the dialog closes and the control that opened it is gone.
    property Item returnFallback: null
    // Gives the keyboard back to the opener on close, with its ring when it was opened by a key.
    readonly property FocusReturn focusReturn: FocusReturn {
        popup: dialog
        fallback: dialog.returnFallback
    }

    signal answered(bool confirmed)

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 400
    modal: true
    dim: true
    padding: 24
    closePolicy: (closeOnEscape ? Popup.CloseOnEscape : Popup.NoAutoClose)
                 | (closeOnOutsideClick ? Popup.CloseOnPressOutside : Popup.NoAutoClose)
    onRejected: answered(false)
    // The safe answer has the focus: Enter straight away cancels.
    onOpened: (focusConfirm ? confirmButton : cancelButton).forceActiveFocus(Qt.TabFocusReason)

    T.Overlay.modal: Rectangle { color: AppTheme.scrim }

    background: Rectangle {
        radius: 5
        color: AppTheme.surface
        border.width: 1
        border.color: AppTheme.border
    }
    header: null
    // The dialog is one node to a screen reader, named by its title; its question is the
    // description, read as the dialog opens (by the accessibility factory).
    readonly property string accessibleDescription: message

    contentItem: ColumnLayout {
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Icon {
                visible: dialog.iconName.length > 0
                name: dialog.iconName
                size: 24
                color: dialog.iconColor
            }
            StyledText {
                Layout.fillWidth: true
                textStyle: AppTheme.heading3
                text: dialog.title
                wrapMode: Text.Wrap
            }
        }
        StyledText {
            Layout.fillWidth: true
            textStyle: AppTheme.body
            text: dialog.message
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 12
            spacing: 8

            DialogButton {
                id: cancelButton

                objectName: dialog.objectName + "Cancel"
                caption: dialog.cancelText
                KeyNavigation.right: confirmButton
                onActivated: { dialog.close(); dialog.answered(false) }
            }
            DialogButton {
                id: confirmButton

                objectName: dialog.objectName + "Confirm"
                caption: dialog.confirmText
                primary: true
                destructive: dialog.destructive
                onActivated: { dialog.close(); dialog.answered(true) }
            }
        }
    }
}
