import QtQuick
import QtQuick.Controls.Basic
import Orvanta

// The keyboard focus mark: a ring just outside its target, shown while the target has visual focus.
Rectangle {
    id: ring

    required property AbstractButton target

    anchors.fill: parent
    anchors.margins: -3
    z: 10
    radius: 8
    color: "transparent"
    border.width: 2
    border.color: AppTheme.focusRing
    visible: target.visualFocus

    KeepInView { target: ring.target }
}
