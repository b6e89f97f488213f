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
    verticalAlignment: Text.AlignVCenter
}
