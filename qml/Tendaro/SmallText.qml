import QtQuick
import Tendaro.Shell

// Small text: 12 on 16-pixel lines, muted.
Text {
    font.family: Theme.fontFamily
    font.pixelSize: Theme.smallSize
    lineHeight: Theme.smallLine
    lineHeightMode: Text.FixedHeight
    color: Theme.textMuted
    wrapMode: Text.Wrap
    // Explicit, so that right-to-left windows mirror it to the right.
    horizontalAlignment: Text.AlignLeft
}
