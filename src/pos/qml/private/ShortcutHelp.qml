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
    Accessible.name: "Keyboard shortcuts"

    readonly property var entries: [
        ["Focus search", "F2 / /"],
        ["Add top product 1–10", "1–9 / 0"],
        ["Cash", "F4"],
        ["M-Pesa", "F5"],
        ["Add payment method", "F8"],
        ["Charge", "F9 / Ctrl+Enter"],
        ["Remove last cart line", "Ctrl+Backspace"],
        ["Clear cart", "Ctrl+Delete"],
        ["Clear search / close help", "Esc"],
        ["Toggle shortcuts", "?"],
        ["Full screen", "F11"]
    ]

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
                text: "Keyboard shortcuts"
                Layout.fillWidth: true
            }
            IconButton {
                objectName: "closeShortcutsButton"
                iconName: "close"
                label: "Close shortcuts"
                size: 36
                focusPolicy: Qt.TabFocus
                onClicked: root.till.helpOpen = false
            }
        }

        Repeater {
            model: root.entries
            delegate: RowLayout {
                required property var modelData
                spacing: Theme.space12
                Layout.fillWidth: true
                Layout.minimumHeight: 28
                BodyText {
                    text: modelData[0]
                    Layout.fillWidth: true
                }
                Row {
                    spacing: 4
                    Repeater {
                        model: modelData[1].split(" / ")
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
            text: "Number keys work outside search and amount fields."
            Layout.fillWidth: true
            Layout.topMargin: Theme.space4
        }
    }
}
