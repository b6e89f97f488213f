import QtQuick
import Tendaro.Shell

// A key cap such as "F9" or "1": which key does the same as a click.
Rectangle {
    id: root

    property string text
    // On the primary colour (a filled button). Not "onPrimary": QML reads
    // a name of on + capital as a signal handler.
    property bool overPrimary: false

    implicitWidth: Math.max(20, label.implicitWidth + 10)
    implicitHeight: 20
    radius: Theme.radiusTiny
    color: overPrimary ? Theme.alpha(Theme.onPrimary, 0.18) : Theme.surfaceMuted
    border.width: overPrimary ? 0 : 1
    border.color: Theme.border
    Accessible.ignored: true

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        font.family: Theme.monoFamily
        font.pixelSize: 11
        font.weight: Font.Medium
        color: root.overPrimary ? Theme.onPrimary : Theme.textMuted
    }
}
