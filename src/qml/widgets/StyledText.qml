import QtQuick
import Orvanta

// Text in one of the theme's named styles. A size or weight of the screen's own is used as it
// stands: neither the scale nor the bold mapping applies to it.
Text {
    property textStyle textStyle: AppTheme.body
    property real fixedSize: 0
    property int fixedWeight: 0
    readonly property real effectiveSize: fixedSize > 0 ? fixedSize : textStyle.size

    font.family: AppTheme.fontFamily
    font.pixelSize: Math.round(effectiveSize)
    font.weight: fixedWeight > 0 ? fixedWeight : textStyle.weight
    color: textStyle.color
    lineHeightMode: Text.FixedHeight
    lineHeight: Math.round(effectiveSize * textStyle.lineHeight)
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
    // What a sighted teacher reads, a screen reader reads: every text is a node of its own.
    Accessible.role: textStyle.heading ? Accessible.Heading : Accessible.StaticText
    Accessible.name: text
}
