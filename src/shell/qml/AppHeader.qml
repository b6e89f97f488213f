import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell

// The header over the content: the sidebar toggle, the search, the
// notification bell and the account menu. "/" opens the search from
// anywhere but a text field.
Rectangle {
    id: root

    property bool showToggle: true
    property bool showAccount: true

    objectName: "appHeader"
    implicitHeight: Theme.headerHeight
    color: Theme.background

    Separator {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: Theme.border
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Shell.breakpoints.smAndUp ? Theme.space24 : Theme.space12
        anchors.rightMargin: anchors.leftMargin
        spacing: Theme.space8

        IconButton {
            objectName: "sidebarToggle"
            visible: root.showToggle
            iconName: "menu"
            label: qsTr("Open navigation")
            iconColor: Theme.text
            onClicked: Shell.sidebar.toggle()
        }

        T.AbstractButton {
            id: searchButton
            objectName: "searchButton"
            visible: Shell.breakpoints.smAndUp
            implicitWidth: 260
            implicitHeight: Theme.controlHeight
            focusPolicy: Qt.StrongFocus
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Search here...")
            onClicked: search.open()
            Keys.onReturnPressed: search.open()

            contentItem: RowLayout {
                spacing: Theme.space8
                Icon {
                    name: "search"
                    color: Theme.textMuted
                    Layout.leftMargin: Theme.space12
                }
                Text {
                    text: qsTr("Search here...")
                    color: Theme.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                }
                Rectangle {
                    implicitWidth: 22
                    implicitHeight: 22
                    radius: Theme.radiusSmall
                    color: Theme.surface
                    border.color: Theme.border
                    Layout.rightMargin: Theme.space8
                    Text {
                        anchors.centerIn: parent
                        text: "/"
                        color: Theme.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.smallSize
                        font.weight: Font.DemiBold
                    }
                }
            }
            background: Rectangle {
                radius: Theme.radiusControl
                color: searchButton.hovered ? Theme.hover : Theme.surfaceMuted
                border.color: Theme.border
                FocusRing {
                    visible: searchButton.visualFocus
                }
            }
        }

        IconButton {
            visible: !Shell.breakpoints.smAndUp
            iconName: "search"
            label: qsTr("Search")
            iconColor: Theme.text
            onClicked: search.open()
        }

        Item {
            Layout.fillWidth: true
        }

        Loader {
            id: bell
            objectName: "notificationSlot"
            source: Shell.viewUrl("NotificationBell")
            Layout.alignment: Qt.AlignVCenter
        }

        AccountMenu {
            visible: root.showAccount
        }
    }

    SearchDialog {
        id: search
    }

    Shortcut {
        sequence: "/"
        onActivated: search.open()
    }
}
