pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvanta

// Parts inside contentItem and background carry ids for their siblings; building them at once is intended.
// qmllint disable deferred-property-id

// A white card of the question contribution screen, with a title and an optional icon; its children
// stack below the title. A screen reader hears it as a panel named by its title, said as the focus
// enters it.
Rectangle {
    id: card

    property string title
    property color titleColor: AppTheme.textPrimary
    property string iconName
    default property alias content: body.data

    Layout.fillWidth: true
    implicitHeight: body.implicitHeight + 48
    radius: 8
    color: AppTheme.surface
    border.color: AppTheme.border
    Accessible.role: Accessible.Pane
    Accessible.name: title

    ColumnLayout {
        id: body

        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        RowLayout {
            visible: card.title.length > 0
            spacing: 10
            Icon {
                visible: card.iconName.length > 0
                name: card.iconName
                size: 26
                color: card.titleColor
            }
            StyledText {
                Layout.fillWidth: true
                textStyle: AppTheme.heading3
                color: card.titleColor
                text: card.title
                wrapMode: Text.Wrap
            }
        }
    }
}
