import QtQuick
import Orvanta

// A ring with a gap, turning. It turns only while it can be seen, so a hidden spinner costs no
// frames.
Item {
    id: spinner

    property int size: 20
    property color tone: AppTheme.brand
    property bool running: true

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Animation
    Accessible.name: "Loading"

    Canvas {
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = spinner.tone
            ctx.lineWidth = Math.max(1.5, spinner.size / 10)
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, width / 2 - ctx.lineWidth, 0, Math.PI * 1.5)
            ctx.stroke()
        }
        onWidthChanged: requestPaint()

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.running && spinner.visible
        }
    }
}
