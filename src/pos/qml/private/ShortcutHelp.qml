pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// What every key of the till does.
Card {
    id: root

    required property TillModel till

    objectName: "shortcutHelp"
    implicitWidth: 380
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

        Repeater {
            model: root.till.shortcuts
            delegate: RowLayout {
                id: shortcut
                required property var modelData
                spacing: Theme.space12
                Layout.fillWidth: true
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

        SmallText {
            text: qsTr("Number keys work outside search and amount fields.")
            Layout.fillWidth: true
            Layout.topMargin: Theme.space4
        }
    }
}
