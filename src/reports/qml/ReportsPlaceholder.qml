import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell

// Grey blocks in the shape of the dashboard while its first answers come.
ColumnLayout {
    id: root

    property int columns: 4

    objectName: "reportsPlaceholder"
    spacing: Theme.space16
    Accessible.role: Accessible.Animation
    Accessible.name: qsTr("Loading reports")

    component Block: Rectangle {
        radius: Theme.radiusControl
        color: Theme.surfaceMuted
    }

    SequentialAnimation on opacity {
        running: !Theme.reducedMotion && root.visible
        loops: Animation.Infinite
        NumberAnimation { from: 1; to: 0.55; duration: 700; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 0.55; to: 1; duration: 700; easing.type: Easing.InOutQuad }
    }

    GridLayout {
        columns: root.columns
        columnSpacing: Theme.space16
        rowSpacing: Theme.space16
        Layout.fillWidth: true
        Repeater {
            model: 4
            delegate: Card {
                Layout.fillWidth: true
                implicitHeight: 132
                Column {
                    anchors.fill: parent
                    anchors.margins: Theme.space16 + Theme.space4
                    spacing: Theme.space12
                    Block { width: 72; height: 12 }
                    Block { width: parent.width * 0.7; height: 24 }
                    Block { width: parent.width * 0.9; height: 12 }
                }
            }
        }
    }

    Card {
        Layout.fillWidth: true
        implicitHeight: 390
        Column {
            anchors.fill: parent
            anchors.margins: Theme.space24
            spacing: Theme.space16
            Block { width: 140; height: 16 }
            Block { width: 220; height: 12 }
            Block { width: parent.width; height: 280 }
        }
    }

    GridLayout {
        columns: Shell.breakpoints.xlAndUp ? 2 : 1
        columnSpacing: Theme.space16
        rowSpacing: Theme.space16
        Layout.fillWidth: true
        Repeater {
            model: 2
            delegate: Card {
                Layout.fillWidth: true
                implicitHeight: 240
                Column {
                    anchors.fill: parent
                    anchors.margins: Theme.space24
                    spacing: Theme.space16
                    Block { width: 160; height: 16 }
                    Block { width: parent.width; height: 12 }
                    Block { width: parent.width * 0.8; height: 12 }
                    Block { width: parent.width * 0.6; height: 12 }
                }
            }
        }
    }
}
