pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// What every key of the till does, in two columns so that the whole list
// fits the till's smallest window.
Card {
    id: root

    required property TillModel till

    objectName: "shortcutHelp"
    implicitWidth: 720
    implicitHeight: column.implicitHeight + Theme.space24 * 2
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Keyboard shortcuts")

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.space24
        spacing: Theme.space8

        RowLayout {
            spacing: Theme.space8
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.space4
            Icon {
                name: "keyboard"
                size: 22
                color: Theme.primary
            }
            Heading {
                text: qsTr("Keyboard shortcuts")
                Layout.fillWidth: true
            }
            IconButton {
                objectName: "closeShortcutsButton"
                iconName: "close"
                label: qsTr("Close shortcuts")
                size: Theme.controlHeightSmall
                focusPolicy: Qt.TabFocus
                onClicked: root.till.helpOpen = false
            }
        }

        // Down the first column, then the second.
        GridLayout {
            flow: GridLayout.TopToBottom
            rows: Math.ceil(root.till.shortcuts.length / 2)
            columnSpacing: Theme.space32
            rowSpacing: Theme.space8
            Layout.fillWidth: true

            Repeater {
                model: root.till.shortcuts
                delegate: RowLayout {
                    id: shortcut
                    required property var modelData
                    spacing: Theme.space12
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.minimumHeight: 28
                    BodyText {
                        text: shortcut.modelData.action
                        Layout.fillWidth: true
                    }
                    Row {
                        spacing: 4
                        Repeater {
                            model: shortcut.modelData.keys
                            delegate: KeyHint {
                                required property string modelData
                                text: modelData
                                implicitHeight: 24
                            }
                        }
                    }
                }
            }
        }

        SmallText {
            text: qsTr("Number keys work outside search and amount fields.")
            Layout.fillWidth: true
            Layout.topMargin: Theme.space4
        }
    }
}
