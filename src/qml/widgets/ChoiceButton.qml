import QtQuick
import Orvanta

// One choice of a row (a section, a language): outlined, in the brand colour once chosen. The
// choices of a row exclude each other, so a screen reader hears radio buttons; the row that holds
// them is a named group (`Accessible.role: Accessible.Grouping`).
ButtonBase {
    id: choice

    property bool selected: false

    Accessible.role: Accessible.RadioButton
    implicitHeight: 44
    leftPadding: 16
    rightPadding: 16
    focusRadius: 5
    Accessible.checkable: true
    Accessible.checked: selected

    contentItem: StyledText {
        textStyle: AppTheme.body
        fixedWeight: choice.selected ? 600 : 400
        color: choice.selected ? AppTheme.brand : AppTheme.textPrimary
        horizontalAlignment: Text.AlignHCenter
        text: choice.caption
        elide: Text.ElideRight
        maximumLineCount: 1
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    background: Rectangle {
        radius: 5
        color: choice.selected ? AppTheme.brandTint10 : choice.lit ? AppTheme.hover : AppTheme.surface
        border.width: choice.selected ? 2 : 1
        border.color: choice.selected ? AppTheme.brand : choice.lit ? AppTheme.textSecondary : AppTheme.border
        Behavior on color { ColorAnimation { duration: 150 } }
        Behavior on border.color { ColorAnimation { duration: 150 } }
    }
}
