import QtQuick
import QtQuick.Controls.Basic
import Orvanta

// The content carries ids for its siblings; building it at once is intended.
// qmllint disable deferred-property-id

// A small square button holding one icon: a screen's back arrow, a card's action. Its caption is
// what a screen reader says and, when `showTip` is set, the tooltip under the pointer or focus.
ButtonBase {
    id: square

    property string iconName
    property color tone: AppTheme.textPrimary
    property bool showTip: false
    property int side: 40
    property int iconSize: 20

    implicitWidth: side
    implicitHeight: side
    focusRadius: 8

    ToolTip.visible: showTip && (hovered || visualFocus)
    ToolTip.text: caption
    ToolTip.delay: 300

    background: Rectangle {
        radius: 8
        color: square.lit ? AppTheme.tint(square.tone, 0.14) : AppTheme.tint(square.tone, 0.06)
        border.width: 1
        border.color: square.lit ? square.tone : AppTheme.tint(square.tone, 0.3)
        Behavior on color { ColorAnimation { duration: 150 } }
        Behavior on border.color { ColorAnimation { duration: 150 } }
    }
    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: square.iconName
            size: square.iconSize
            color: square.tone
        }
    }
}
