import QtQuick
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell

// The bell in the header: a pulsing dot while unread notices exist; it
// opens the feed's panel.
T.AbstractButton {
    id: control

    readonly property var feed: Shell.notifications
    readonly property bool unread: feed !== null && feed.unreadCount > 0

    objectName: "notificationBell"
    implicitWidth: Theme.controlHeight
    implicitHeight: Theme.controlHeight
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: feed ? feed.bellLabel : qsTr("Notifications")
    onClicked: panel.opened ? panel.close() : panel.open()
    Keys.onReturnPressed: panel.open()
    Keys.onEnterPressed: panel.open()

    function openPanel() { panel.open() }
    function closePanel() { panel.close() }

    contentItem: Icon {
        name: control.unread ? "notifications_active" : "notifications"
        size: 22
        color: control.unread || panel.opened ? Theme.textStrong : Theme.text
    }

    background: Rectangle {
        radius: width / 2
        color: control.down || panel.opened ? Theme.divider : control.hovered ? Theme.hover : "transparent"

        FocusRing {
            baseRadius: parent.radius
            visible: control.visualFocus
        }
    }

    Item {
        objectName: "notificationDot"
        visible: control.unread
        width: 10
        height: 10
        x: control.mirrored ? 8 : control.width - width - 8
        y: 8

        Rectangle {
            id: halo
            anchors.centerIn: parent
            width: parent.width
            height: width
            radius: width / 2
            color: Theme.error
            opacity: 0.5
            SequentialAnimation on scale {
                running: control.unread && !Theme.reducedMotion
                loops: Animation.Infinite
                NumberAnimation { from: 1; to: 2.2; duration: 1200; easing.type: Easing.OutCubic }
                PauseAnimation { duration: 400 }
            }
            SequentialAnimation {
                running: control.unread && !Theme.reducedMotion
                loops: Animation.Infinite
                NumberAnimation { target: halo; property: "opacity"; from: 0.5; to: 0; duration: 1200; easing.type: Easing.OutCubic }
                PauseAnimation { duration: 400 }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.error
            border.width: 2
            border.color: Theme.background
        }
    }

    ToolTipText {
        text: control.Accessible.name
        visible: control.hovered && !panel.opened
    }

    NotificationPanel {
        id: panel
        feed: control.feed
        anchorItem: control
    }
}
