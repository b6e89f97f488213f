import QtQuick
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell

// One entry of the navigation: its icon and title; the current one is
// highlighted with a bar at its start edge.
T.AbstractButton {
    id: control

    property string iconName
    property bool current: false
    property bool compact: false

    implicitHeight: 40
    implicitWidth: 200
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Link
    Accessible.name: text
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Row {
        spacing: Theme.space12
        leftPadding: Theme.space12
        Icon {
            name: control.iconName
            size: 20
            color: control.current ? Theme.primary : Theme.textMuted
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: control.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySize
            font.weight: control.current ? Font.DemiBold : Font.Medium
            color: control.current ? Theme.textStrong : Theme.text
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    background: Rectangle {
        radius: Theme.radiusControl
        color: control.current ? Theme.primarySoft : control.hovered ? Theme.hover : "transparent"

        Rectangle {
            visible: control.current
            width: 3
            height: parent.height - 16
            radius: 2
            color: Theme.primary
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
        }

        FocusRing {
            visible: control.visualFocus
        }
    }
}
