import QtQuick
import Tendaro.Shell

// The 2 px ring a control shows while it has the keyboard focus.
Rectangle {
    property real baseRadius: Theme.radiusControl

    anchors.fill: parent
    anchors.margins: -3
    radius: baseRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.focusRing
    Accessible.ignored: true
}
