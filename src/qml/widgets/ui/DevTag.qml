import QtQuick
import Orvanta

// "Developed by" and the developer's mark; the mark opens the credit page.
Row {
    id: root

    required property string url
    signal openRequested()

    spacing: 0

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: "Developed by "
        font.family: AppTheme.monoFontFamily
        font.pixelSize: Math.round(AppTheme.bodyLight.size)
        color: "#000000"
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text.trim()
    }

    ButtonBase {
        id: mark

        objectName: "devCreditMark"
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: contentItem.implicitWidth
        implicitHeight: 15
        focusRadius: 3
        caption: "Developer credit"
        Accessible.role: Accessible.Link
        onActivated: root.openRequested()

        contentItem: Image {
            height: 15
            fillMode: Image.PreserveAspectFit
            sourceSize.height: 60
            source: "image://tinted/dev_logo_mono.png?color=" + encodeURIComponent(mark.lit ? "#C8009688" : "#009688")
        }
    }
}
