import QtQuick
import QtQuick.Controls.Basic
import Orvanta

// A small button that is only an icon (close, clear, show password); its caption is what a screen
// reader says and what the tooltip shows.
ButtonBase {
    id: button

    property string iconName
    property int iconSize: 18
    property color iconColor: AppTheme.textSecondary
    property bool showTip: false

    implicitWidth: 32
    implicitHeight: 32
    focusRadius: 5
    ToolTip.visible: showTip && (hovered || visualFocus)
    ToolTip.text: caption
    ToolTip.delay: 500

    background: Rectangle {
        radius: 5
        color: button.lit ? AppTheme.hover : "transparent"
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: button.iconName
            size: button.iconSize
            color: button.iconColor
            opacity: button.enabled ? 1 : 0.4
        }
    }
}
