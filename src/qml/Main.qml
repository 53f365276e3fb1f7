import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic
import Orvanta

ApplicationWindow {
    id: window

    objectName: "mainWindow"
    width: 1200
    height: 700
    // A school's 1024 × 768 monitor, less the desktop's panels: every screen reflows or scrolls
    // down to this.
    minimumWidth: 1024
    minimumHeight: 600
    visible: true
    visibility: Window.Windowed
    title: "Orvanta TEACHER"
    color: "transparent"
    font.family: AppTheme.fontFamily
    // What controls drawn by Qt itself (the fallback folder dialog, tooltips) inherit: the
    // teacher's text size and weight.
    font.pixelSize: AppTheme.body.pixelSize
    font.weight: AppTheme.body.weight

    // Centred once when the native window is ready; after that it stays where the teacher puts it.
    Component.onCompleted: {
        x = Screen.virtualX + Math.max(0, (Screen.width - width) / 2)
        y = Screen.virtualY + Math.max(0, (Screen.height - height) / 2)
        requestActivate()
    }

    AppShell {
        anchors.fill: parent
    }
}
