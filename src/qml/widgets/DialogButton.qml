import QtQuick
import Orvanta

// The content carries ids for its siblings; building it at once is intended.
// qmllint disable deferred-property-id

// A dialog's button: plain (outlined), primary (brand) or destructive (error colour).
ButtonBase {
    id: button

    property bool primary: false
    property bool destructive: false
    // Text only, no outline: the quieter choices beside a primary one.
    property bool flat: false

    implicitHeight: 40
    implicitWidth: Math.max(88, captionText.implicitWidth + 32)
    focusRadius: 5

    background: Rectangle {
        radius: 5
        color: !button.primary ? (button.lit ? AppTheme.hover : "transparent")
             : button.destructive ? (button.lit ? AppTheme.errorHover : AppTheme.error)
             : (button.lit ? AppTheme.brandHover : AppTheme.brand)
        opacity: button.enabled ? 1 : 0.5
        border.width: button.primary || button.flat ? 0 : 1
        border.color: AppTheme.border
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    contentItem: Item {
        StyledText {
            id: captionText

            anchors.centerIn: parent
            textStyle: AppTheme.label
            fixedWeight: 600
            color: button.primary ? "white" : button.flat ? AppTheme.textSecondary : AppTheme.textPrimary
            text: button.caption
        }
    }
}
