import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell

// The rail frame: from 768 pixels a narrow rail of groups at the start edge
// and, beside it, a panel with the chosen group's entries that slides out
// when opened. Narrower windows get the sidebar as a drawer instead.
Item {
    id: root
    objectName: "mainLayout"

    readonly property bool hasRail: Shell.breakpoints.mdAndUp
    readonly property int railWidth: hasRail ? (Shell.breakpoints.lgAndUp ? 80 : 72) : 0
    readonly property int panelWidth: Shell.breakpoints.lgAndUp ? 240 : 230
    readonly property bool panelOpen: Shell.sidebar.isExpanded
    readonly property bool panelInline: Shell.breakpoints.xlAndUp && panelOpen
    property string selectedGroup: Shell.navigation.groupFor(Shell.router.path)
    readonly property var group: {
        const tree = Shell.navigation.tree
        for (let i = 0; i < tree.length; ++i)
            if (tree[i].id === selectedGroup)
                return tree[i]
        return tree.length > 0 ? tree[0] : null
    }

    Connections {
        target: Shell.router
        function onChanged() { root.selectedGroup = Shell.navigation.groupFor(Shell.router.path) }
    }

    AppHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.leftMargin: root.railWidth + (root.panelInline ? root.panelWidth : 0)
        anchors.right: parent.right
        showToggle: true
        showAccount: !root.hasRail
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
        visible: root.panelOpen && !root.panelInline
        TapHandler {
            onTapped: Shell.sidebar.close()
        }
    }

    // The panel of the chosen group.
    Rectangle {
        id: panel
        visible: root.hasRail && (root.panelOpen || anchors.leftMargin > root.railWidth - width)
        width: root.panelWidth
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.leftMargin: root.panelOpen ? root.railWidth : root.railWidth - width
        color: Theme.surface
        Behavior on anchors.leftMargin {
            enabled: !Theme.reducedMotion
            NumberAnimation { duration: Theme.durationMedium; easing.type: Easing.OutCubic }
        }

        Separator {
            vertical: true
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            color: Theme.border
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: Theme.space12
            spacing: 2

            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.headerHeight - Theme.space12
                Heading {
                    text: root.group ? root.group.title : ""
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.space8
                }
                IconButton {
                    visible: !Shell.breakpoints.xlAndUp
                    iconName: "close"
                    label: qsTr("Close panel")
                    onClicked: Shell.sidebar.close()
                }
            }

            Repeater {
                model: root.group ? root.group.childs : []
                delegate: Loader {
                    id: entry
                    required property var modelData
                    Layout.fillWidth: true
                    sourceComponent: modelData.divider ? divider : link
                    Component {
                        id: divider
                        Separator {}
                    }
                    Component {
                        id: link
                        NavEntryButton {
                            // The lint cannot follow the outside ids read below: this file cannot be
                            // bound (pragma ComponentBehavior), as Qt 6.4 refuses a bound component
                            // that a Loader, a list's header or a table cell makes in its own context.
                            // qmllint disable unqualified
                            objectName: "nav:" + entry.modelData.path
                            text: entry.modelData.title
                            iconName: entry.modelData.icon
                            current: Shell.navigation.isActive(entry.modelData.path, Shell.router.path)
                            onClicked: {
                                Shell.router.navigate(entry.modelData.path)
                                // qmllint enable unqualified
                                if (!Shell.breakpoints.xlAndUp)
                                    Shell.sidebar.close()
                            }
                        }
                    }
                }
            }

            Item {
                Layout.fillHeight: true
            }
        }
    }

    // The rail.
    Rectangle {
        id: rail
        visible: root.hasRail
        width: root.railWidth
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        color: Theme.surface

        Separator {
            vertical: true
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            color: Theme.border
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.topMargin: Theme.space12
            anchors.bottomMargin: Theme.space16
            spacing: Theme.space8

            T.AbstractButton {
                id: home
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 44
                implicitHeight: 44
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Link
                Accessible.name: qsTr("Tendaro home")
                onClicked: Shell.router.navigate("/")
                contentItem: BrandMark {
                    size: 40
                }
                background: Item {
                    FocusRing {
                        visible: home.visualFocus
                    }
                }
            }

            Item {
                implicitHeight: Theme.space8
            }

            Repeater {
                model: Shell.navigation.tree
                delegate: T.AbstractButton {
                    id: groupButton
                    required property var modelData
                    // Outside ids again (see above).
                    // qmllint disable unqualified
                    readonly property bool selected: root.selectedGroup === modelData.id
                    objectName: "rail:" + modelData.id
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: root.railWidth - 16
                    implicitHeight: 48
                    focusPolicy: Qt.StrongFocus
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.title
                    onClicked: {
                        root.selectedGroup = modelData.id
                        // qmllint enable unqualified
                        if (!root.panelOpen)
                            Shell.sidebar.open()
                    }
                    Keys.onReturnPressed: clicked()
                    contentItem: Icon {
                        name: groupButton.modelData.icon
                        size: 24
                        color: groupButton.selected ? Theme.primary : Theme.textMuted
                    }
                    background: Rectangle {
                        radius: Theme.radiusCard
                        color: groupButton.selected ? Theme.primarySoft : groupButton.hovered ? Theme.hover : "transparent"
                        FocusRing {
                            visible: groupButton.visualFocus
                        }
                    }
                    ToolTipText {
                        text: groupButton.modelData.title
                        visible: groupButton.hovered && Shell.breakpoints.lgAndUp
                    }
                }
            }

            Item {
                Layout.fillHeight: true
            }

            IconButton {
                Layout.alignment: Qt.AlignHCenter
                iconName: "settings"
                label: qsTr("Settings")
                onClicked: Shell.router.navigate("/settings/appearance")
            }

            AccountMenu {
                Layout.alignment: Qt.AlignHCenter
            }
        }
    }

    // Narrow windows: the whole navigation as a drawer.
    Sidebar {
        visible: !root.hasRail && (root.panelOpen || anchors.leftMargin > -width)
        width: Theme.sidebarWidth
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.leftMargin: root.panelOpen && !root.hasRail ? 0 : -width
        showClose: true
        onChosen: Shell.sidebar.close()
        Behavior on anchors.leftMargin {
            enabled: !Theme.reducedMotion
            NumberAnimation { duration: Theme.durationMedium; easing.type: Easing.OutCubic }
        }
    }
}
