import QtQuick
import Tendaro.Shell

// Body text: 14 on 20-pixel lines.
Text {
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize
    lineHeight: Theme.bodyLine
    lineHeightMode: Text.FixedHeight
    color: Theme.text
    wrapMode: Text.Wrap
    // Explicit, so that right-to-left windows mirror it to the right.
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
}
