import QtQuick
import Tendaro
import Tendaro.Shell

// The sidebar frame: from 1280 pixels the sidebar stays at the start edge
// with the header and content beside it; below, it slides in over the
// content when opened, over a dimmed backdrop.
Item {
    id: root
    objectName: "sideblock"

    readonly property bool wide: Shell.breakpoints.xlAndUp
    readonly property bool shown: wide || Shell.sidebar.isExpanded

    AppHeader {
        id: header
        anchors.top: parent.top
        anchors.left: root.wide ? sidebar.right : parent.left
        anchors.right: parent.right
        showToggle: !root.wide
        showAccount: true
    }

    FrameContent {
        anchors.top: header.bottom
        anchors.left: header.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.backdrop
        visible: !root.wide && Shell.sidebar.isExpanded
        TapHandler {
            onTapped: Shell.sidebar.close()
        }
    }

    Sidebar {
        id: sidebar
        width: Theme.sidebarWidth
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.leftMargin: root.shown ? 0 : -width
        visible: root.shown || anchors.leftMargin > -width
        showClose: !root.wide
        onChosen: if (!root.wide) Shell.sidebar.close()

        Behavior on anchors.leftMargin {
            enabled: !Theme.reducedMotion
            NumberAnimation { duration: Theme.durationMedium; easing.type: Easing.OutCubic }
        }
    }
}
