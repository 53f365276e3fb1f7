import QtQuick

Window {
    width: 1200
    height: 700
    visible: true
    title: "Bare window"

    Text {
        anchors.centerIn: parent
        text: "A bare Qt Quick window"
    }
}
