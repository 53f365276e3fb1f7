import QtQuick
import QtQuick.Controls.Basic
import Orvanta

// The base of every button: the hand cursor where it takes clicks, a visible focus ring, an
// accessible name and role, Return, Enter and Space to activate, and the busy state (ignores taps,
// shows the wait cursor). Subtypes draw their own background and content; colour changes animate
// over 150 ms.
AbstractButton {
    id: control

    property string caption
    property bool busy: false
    // The ring's corner, to follow the background's.
    property real focusRadius: 6
    readonly property bool lit: hovered && enabled && !busy

    // Clicked while not busy: what callers act on.
    signal activated()

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: caption
    Accessible.focusable: true
    Accessible.onPressAction: clicked()
    // Qt Quick writes a button's own role (a push button) and checked state over what a control
    // gives in `Accessible` once the button is made, and again whenever assistive technology
    // starts. So the role given first is put back, and the button's own state mirrors the one
    // given (it is not checkable: a click never toggles it, the control decides); without this a
    // radio button is heard as a push button, and a choice made before the screen opened as
    // unchecked until it changes.
    property int declaredRole: -1
    checked: Accessible.checked
    Accessible.onRoleChanged: {
        if (declaredRole < 0)
            declaredRole = Accessible.role
        else if (Accessible.role !== declaredRole)
            Accessible.role = declaredRole
    }
    onClicked: if (!busy) activated()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HoverHandler {
        enabled: control.enabled
        cursorShape: control.busy ? Qt.WaitCursor : Qt.PointingHandCursor
    }

    FocusRing {
        target: control
        radius: control.focusRadius
    }
}
