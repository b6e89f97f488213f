import QtQuick
import Tendaro.Shell

// An indeterminate progress line; one sweep a second.
Item {
    id: root

    property color color: Theme.primary
    property color trackColor: Theme.divider
    property bool running: visible

    implicitHeight: 3
    clip: true
    Accessible.role: Accessible.ProgressBar
    Accessible.name: qsTr("Loading")

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.trackColor
    }

    Rectangle {
        id: bar
        width: root.width * 0.35
        height: root.height
        radius: height / 2
        color: root.color

        NumberAnimation on x {
            from: -bar.width
            to: root.width
            duration: 1000
            loops: Animation.Infinite
            running: root.running
        }
    }
}
