import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell

// The settings pages: the heading, the two tabs, then the page, at most
// 896 pixels wide.
Item {
    id: root
    objectName: "settingsFrame"

    readonly property int margin: Shell.breakpoints.smAndUp ? Theme.space24 : Theme.space16

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + root.margin * 2
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            x: root.margin
            y: root.margin
            width: Math.min(896, flick.width - root.margin * 2)
            spacing: Theme.space16

            Heading {
                level: "page"
                text: "Settings"
            }

            Row {
                spacing: Theme.space8
                Repeater {
                    model: [{ "title": "General", "path": "/settings/general", "icon": "tune" },
                            { "title": "Appearance", "path": "/settings/appearance", "icon": "palette" }]
                    delegate: T.AbstractButton {
                        id: tab
                        required property var modelData
                        readonly property bool current: Shell.router.path === modelData.path
                        objectName: "tab:" + modelData.path
                        implicitHeight: 36
                        implicitWidth: tabRow.implicitWidth + 32
                        focusPolicy: Qt.StrongFocus
                        hoverEnabled: true
                        Accessible.role: Accessible.PageTab
                        Accessible.name: modelData.title
                        onClicked: Shell.router.navigate(modelData.path)
                        Keys.onReturnPressed: clicked()
                        contentItem: Item {
                            Row {
                                id: tabRow
                                anchors.centerIn: parent
                                spacing: 6
                                Icon {
                                    name: tab.modelData.icon
                                    size: 18
                                    color: tab.current ? Theme.primary : Theme.textMuted
                                }
                                Text {
                                    text: tab.modelData.title
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.bodySize
                                    font.weight: tab.current ? Font.DemiBold : Font.Medium
                                    color: tab.current ? Theme.textStrong : Theme.textMuted
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: tab.current ? Theme.primarySoft : tab.hovered ? Theme.hover : "transparent"
                            FocusRing {
                                baseRadius: parent.radius
                                visible: tab.visualFocus
                            }
                        }
                    }
                }
            }

            ScreenHost {
                Layout.fillWidth: true
                Layout.preferredHeight: item ? (item as Item).implicitHeight : 0
            }
        }
    }
}
