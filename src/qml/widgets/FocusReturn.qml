import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Orvanta

// Gives the keyboard focus back to the control that opened a dialog (or a page over the window) once
// it has closed, with its focus ring when the dialog was closed from the keyboard. Qt gives it back
// to whatever last had it in the window, never with the ring, and to nothing when that has gone.
QtObject {
    id: keeper

    required property T.Popup popup
    // Where the focus goes when the opener has gone or is hidden.
    property Item fallback: null
    // The control that had the focus when the dialog opened.
    property Item opener: null
    // Whether the dialog was closed from the keyboard: the next step of the screen follows it too.
    property bool byKeyboard: false
    // False while another dialog takes over from this one and takes the keyboard itself.
    property bool giveBack: true

    readonly property Connections watcher: Connections {
        target: keeper.popup

        // (Before the dialog takes the focus; by the time it hides, it has already let go of it.)
        function onAboutToShow() {
            const inside = keeper.popup.contentItem
            keeper.opener = inside !== null ? inside.Window.activeFocusItem : null
        }
        function onClosed() {
            keeper.byKeyboard = InputModality.focusReason() === Qt.TabFocusReason
            if (!keeper.giveBack)
                return
            // A dialog that opened while this one was closing (the import's summary after its file
            // chooser) has the keyboard already: it keeps it.
            const overlay = keeper.popup.parent
            if (overlay !== null && String(overlay).startsWith("QQuickOverlay")) {
                for (let item = overlay.Window.activeFocusItem; item !== null; item = item.parent) {
                    if (!item.visible)
                        break
                    if (item === overlay)
                        return
                }
            }
            const usable = (item) => item !== null && item.visible && item.enabled
            const target = usable(keeper.opener) ? keeper.opener : usable(keeper.fallback) ? keeper.fallback : null
            if (target === null)
                return
            const reason = keeper.byKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason
            target.forceActiveFocus(reason)
            // Qt may have given it the focus back already, for another reason: the ring follows this one.
            const control = target as T.Control
            if (control !== null)
                control.focusReason = reason
        }
    }
}
