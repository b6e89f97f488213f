import QtQuick
import Tendaro.Shell

// A heading: "page" (20/28), "section" (16/24) or "display" (28/36), semibold.
Text {
    property string level: "section"

    font.family: Theme.fontFamily
    font.pixelSize: level === "page" ? Theme.titleSize : level === "display" ? Theme.bigFigureSize : Theme.sectionSize
    lineHeight: level === "page" ? Theme.titleLine : level === "display" ? 36 : Theme.sectionLine
    lineHeightMode: Text.FixedHeight
    font.weight: Font.DemiBold
    color: Theme.textStrong
    wrapMode: Text.Wrap
    // Explicit, so that right-to-left windows mirror it to the right.
    horizontalAlignment: Text.AlignLeft
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
