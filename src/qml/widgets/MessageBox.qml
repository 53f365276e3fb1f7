import QtQuick
import QtQuick.Layouts
import Orvanta

// A line of warning (error colour) or information (grey) in a tinted box; hidden while empty.
Rectangle {
    id: box

    property string message
    property bool information: false
    readonly property color tone: information ? AppTheme.textSecondary : AppTheme.error

    visible: message.length > 0
    Layout.fillWidth: true
    implicitHeight: messageRow.implicitHeight + 16
    radius: 5
    color: AppTheme.tint(tone, 0.1)
    border.color: tone
    Accessible.role: information ? Accessible.StaticText : Accessible.AlertMessage
    Accessible.name: message

    RowLayout {
        id: messageRow

        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        Icon {
            name: box.information ? "info_outline" : "error_outline"
            color: box.tone
        }
        StyledText {
            objectName: "messageText"
            Layout.fillWidth: true
            textStyle: AppTheme.caption
            color: box.tone
            text: box.message
            wrapMode: Text.Wrap
        }
    }
}
