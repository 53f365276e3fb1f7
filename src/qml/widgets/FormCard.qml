import QtQuick
import QtQuick.Layouts
import Orvanta

// A white card with a title over its content, one step of a form.
Rectangle {
    id: card

    property string title
    default property alias content: body.data

    Layout.fillWidth: true
    implicitHeight: body.implicitHeight + 40
    radius: 5
    color: AppTheme.surface
    border.color: AppTheme.border
    Accessible.role: Accessible.Grouping
    Accessible.name: title

    ColumnLayout {
        id: body

        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        StyledText {
            Layout.fillWidth: true
            textStyle: AppTheme.heading3
            text: card.title
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
}
