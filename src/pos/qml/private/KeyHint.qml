import QtQuick
import Tendaro.Shell

// A key cap such as "F9" or "1": which key does the same as a click.
Rectangle {
    id: root

    property string text
    property bool onPrimary: false

    implicitWidth: Math.max(20, label.implicitWidth + 10)
    implicitHeight: 20
    radius: Theme.radiusTiny
    color: onPrimary ? Theme.alpha(Theme.onPrimary, 0.18) : Theme.surfaceMuted
    border.width: onPrimary ? 0 : 1
    border.color: Theme.border
    Accessible.ignored: true

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        font.family: Theme.monoFamily
        font.pixelSize: 11
        font.weight: Font.Medium
        color: root.onPrimary ? Theme.onPrimary : Theme.textMuted
    }
}
