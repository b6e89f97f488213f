import QtQuick
import Tendaro.Shell

// A small round label in a tone's colours: "soft" (the tone's fill behind
// strong text), "outline" (a ring in the tone's colour), "solid" (filled,
// white text: counts) or "quiet" (the muted surface, muted text).
Rectangle {
    id: root

    property string text: ""
    property int tone: Tone.Plain
    property string variant: "soft"
    // The tone's colour unless the pill stands for something else (the primary colour of a count).
    property color toneColour: Theme.toneColors[tone]
    property int size: Theme.pillHeight
    property int horizontalPadding: Theme.pillPadding
    property int minimumWidth: 0
    property alias font: label.font
    readonly property alias label: label

    implicitWidth: Math.max(minimumWidth, label.implicitWidth + horizontalPadding * 2)
    implicitHeight: size
    radius: height / 2
    color: variant === "outline" ? Theme.alpha(toneColour, 0.08)
         : variant === "solid" ? toneColour
         : variant === "quiet" ? Theme.surfaceMuted
         : Theme.toneFills[tone]
    border.width: variant === "outline" ? 1 : 0
    border.color: toneColour
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        color: root.variant === "outline" ? root.toneColour
             : root.variant === "solid" ? Theme.onPrimary
             : root.variant === "quiet" ? Theme.textMuted
             : Theme.textStrong
        font.family: Theme.fontFamily
        font.pixelSize: Theme.smallSize
        font.weight: root.variant === "outline" || root.variant === "quiet" ? Font.Medium : Font.DemiBold
        Accessible.ignored: true
    }
}
