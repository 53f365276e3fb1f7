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
