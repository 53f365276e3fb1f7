import QtQuick
import QtQuick.Controls.Basic
import Orvanta

// A slider in the brand colour that snaps to its steps; the arrow keys move it.
Slider {
    id: slider

    snapMode: Slider.SnapAlways
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Slider

    HoverHandler { cursorShape: slider.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }

    background: Rectangle {
        x: slider.leftPadding
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: slider.availableWidth
        height: 4
        radius: 2
        color: AppTheme.border

        Rectangle {
            width: slider.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: slider.enabled ? AppTheme.brand : AppTheme.textSecondary
        }
    }
    handle: Rectangle {
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        implicitWidth: 20
        implicitHeight: 20
        radius: 10
        color: slider.enabled ? AppTheme.brand : AppTheme.textSecondary
        border.color: slider.visualFocus ? AppTheme.focusRing : AppTheme.surface
        border.width: 2
    }
}
