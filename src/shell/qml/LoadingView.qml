import QtQuick
import Tendaro
import Tendaro.Shell

// Shown while start-up checks wait: the brand mark and an indeterminate line.
Rectangle {
    id: root
    color: Theme.background
    objectName: "loadingView"

    Column {
        anchors.centerIn: parent
        spacing: Theme.space24

        BrandMark {
            size: 72
            anchors.horizontalCenter: parent.horizontalCenter
        }

        ProgressLine {
            width: 160
            height: 4
            anchors.horizontalCenter: parent.horizontalCenter
            color: Theme.primary500
            trackColor: Theme.grey150
            running: root.visible
        }
    }
}
