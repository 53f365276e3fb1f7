import QtQuick
import Orvanta

// A screen's header: a white band with a line under it, its one content item filling it inset by 20
// pixels. Its height follows the content's implicit height.
Rectangle {
    id: band

    default property alias content: inset.data

    implicitHeight: (inset.children.length > 0 ? inset.children[0].implicitHeight : 0) + 40
    color: AppTheme.surface

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppTheme.border
    }

    Item {
        id: inset

        anchors.fill: parent
        anchors.margins: 20
    }
}
