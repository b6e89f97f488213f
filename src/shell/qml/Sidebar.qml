pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell

// The sidebar: the brand at the top, then the navigation the user may open,
// group by group; a group's heading folds it.
Rectangle {
    id: root

    property bool showClose: false

    signal chosen()

    objectName: "sidebar"
    color: Theme.surface
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Navigation")

    Separator {
        vertical: true
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        color: Theme.border
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.headerHeight
            Layout.leftMargin: Theme.space16
            Layout.rightMargin: Theme.space8
            spacing: Theme.space12

            T.AbstractButton {
                id: home
                implicitWidth: brandRow.implicitWidth
                implicitHeight: 40
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Link
                Accessible.name: qsTr("Tendaro home")
                onClicked: {
                    Shell.router.navigate("/")
                    root.chosen()
                }
                contentItem: Row {
                    id: brandRow
                    spacing: Theme.space8
                    BrandMark {
                        size: 32
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Wordmark {
                        size: 18
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                background: Item {
                    FocusRing {
                        visible: home.visualFocus
                    }
                }
            }
            Item {
                Layout.fillWidth: true
            }
            IconButton {
                visible: root.showClose
                iconName: "close"
                label: qsTr("Close navigation")
                onClicked: Shell.sidebar.close()
            }
        }

        Flickable {
            id: flick
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: groups.implicitHeight + Theme.space24
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: groups
                width: flick.width
                padding: Theme.space12
                topPadding: 0
                spacing: Theme.space8

                Repeater {
                    model: Shell.navigation.tree

                    delegate: Column {
                        id: group

                        required property var modelData
                        property bool folded: false

                        width: groups.width - groups.leftPadding - groups.rightPadding
                        spacing: 2

                        T.AbstractButton {
                            id: heading
                            width: parent.width
                            implicitHeight: 32
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: group.modelData.title
                            onClicked: group.folded = !group.folded
                            contentItem: RowLayout {
                                Text {
                                    text: group.modelData.title.toUpperCase()
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 11
                                    font.weight: Font.DemiBold
                                    font.letterSpacing: 0.8
                                    color: Theme.textMuted
                                    leftPadding: Theme.space12
                                    horizontalAlignment: Text.AlignLeft
                                    Layout.fillWidth: true
                                }
                                Icon {
                                    name: group.folded ? "expand_more" : "expand_less"
                                    size: Theme.iconSize
                                    color: Theme.textMuted
                                }
                            }
                            background: Rectangle {
                                radius: Theme.radiusControl
                                color: heading.hovered ? Theme.hover : "transparent"
                                FocusRing {
                                    visible: heading.visualFocus
                                }
                            }
                        }

                        Repeater {
                            model: group.folded ? [] : group.modelData.childs
                            delegate: NavEntryButton {
                                id: entry
                                required property var modelData
                                objectName: "nav:" + modelData.path
                                width: group.width
                                text: modelData.title
                                iconName: modelData.icon
                                current: Shell.navigation.isActive(modelData.path, Shell.router.path)
                                onClicked: {
                                    Shell.router.navigate(modelData.path)
                                    root.chosen()
                                }
                                onCurrentChanged: if (current) flick.centre(entry)
                                Component.onCompleted: if (current) flick.centre(entry)
                            }
                        }
                    }
                }
            }

            // The highlighted entry starts in the middle of the list.
            function centre(item) {
                Qt.callLater(() => {
                    const y = item.mapToItem(groups, 0, 0).y
                    flick.contentY = Math.max(0, Math.min(y - flick.height / 2 + item.height / 2,
                                                          flick.contentHeight - flick.height))
                })
            }
        }
    }
}
