import QtQuick

// Shown while start-up checks wait: the brand mark and an indeterminate line.
Rectangle {
    id: root
    color: Theme.background

    Column {
        anchors.centerIn: parent
        spacing: Theme.space24

        BrandMark {
            size: 72
            anchors.horizontalCenter: parent.horizontalCenter
        }

        Item {
            id: track
            width: 160
            height: 4
            anchors.horizontalCenter: parent.horizontalCenter
            clip: true
            Accessible.role: Accessible.ProgressBar
            Accessible.name: "Loading"

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Theme.grey150
            }

            Rectangle {
                id: bar
                width: track.width * 0.4
                height: track.height
                radius: height / 2
                color: Theme.primary500

                NumberAnimation on x {
                    from: -bar.width
                    to: track.width
                    duration: 1000
                    loops: Animation.Infinite
                    running: root.visible
                }
            }
        }
    }
}
