pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell

// A PIN pad: digits by keyboard or by touch, shown only as dots, Enter to
// give it, Backspace to take one back, Escape to leave. The digits stay in
// this item until given, and are cleared then.
FocusScope {
    id: root

    // While the pad waits out a lock nothing is taken.
    property bool blocked: false
    readonly property int typed: internal.pin.length
    readonly property int maxDigits: 6
    readonly property int minDigits: 4

    signal submitted(string pin)
    signal cancelled()

    function clear(): void {
        internal.pin = ""
    }

    implicitWidth: pad.implicitWidth
    implicitHeight: column.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.EditableText
    Accessible.name: qsTr("PIN, %n digit(s) typed", "", root.typed)

    QtObject {
        id: internal
        property string pin: ""

        function digit(d: string): void {
            if (!root.blocked && pin.length < root.maxDigits)
                pin += d
        }
        function back(): void {
            pin = pin.slice(0, -1)
        }
        function give(): void {
            if (root.blocked || pin.length < root.minDigits)
                return
            const given = pin
            pin = ""
            root.submitted(given)
        }
    }

    Keys.onPressed: (event) => {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
            return
        if (event.text.length === 1 && event.text >= "0" && event.text <= "9") {
            internal.digit(event.text)
            event.accepted = true
        } else if (event.key === Qt.Key_Backspace) {
            internal.back()
            event.accepted = true
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            internal.give()
            event.accepted = true
        } else if (event.key === Qt.Key_Escape) {
            internal.pin = ""
            root.cancelled()
            event.accepted = true
        }
    }

    component PadKey: T.AbstractButton {
        id: key
        property string iconName: ""
        property bool strong: false
        implicitWidth: 88
        implicitHeight: 56
        // Touch only: the keyboard stays on the pad itself.
        focusPolicy: Qt.NoFocus
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: text
        background: Rectangle {
            radius: Theme.radiusControl
            color: key.strong ? (key.down ? Theme.primaryPressed : Theme.primary)
                              : key.down ? Theme.primarySoft : key.hovered ? Theme.hover : Theme.surfaceMuted
            border.width: key.strong ? 0 : 1
            border.color: Theme.border
            opacity: key.enabled ? 1 : 0.5
        }
        contentItem: Item {
            Text {
                anchors.centerIn: parent
                visible: key.iconName.length === 0
                text: key.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.figureSize
                font.weight: Font.DemiBold
                color: key.strong ? Theme.onPrimary : Theme.textStrong
            }
            Icon {
                anchors.centerIn: parent
                visible: key.iconName.length > 0
                name: key.iconName
                size: 24
                color: key.strong ? Theme.onPrimary : Theme.textStrong
            }
        }
    }

    ColumnLayout {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Theme.space16

        // The dots: one per digit typed, rings for the rest of the shortest PIN.
        Item {
            objectName: "pinDots"
            implicitHeight: 32
            Layout.fillWidth: true
            Row {
                anchors.centerIn: parent
                spacing: Theme.space12
                Repeater {
                    model: Math.max(root.minDigits, root.typed)
                    delegate: Rectangle {
                        required property int index
                        width: 16
                        height: 16
                        radius: 8
                        color: index < root.typed ? Theme.textStrong : "transparent"
                        border.width: 2
                        border.color: index < root.typed ? Theme.textStrong : Theme.divider
                        Accessible.ignored: true
                    }
                }
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: -4
                radius: Theme.radiusControl
                color: "transparent"
                border.width: 2
                border.color: Theme.focusRing
                visible: root.activeFocus && !root.blocked
                opacity: 0.6
            }
        }

        // Laid out as real keypads are, also right to left.
        GridLayout {
            id: pad
            objectName: "pinKeys"
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            columns: 3
            rowSpacing: Theme.space8
            columnSpacing: Theme.space8
            enabled: !root.blocked
            Layout.alignment: Qt.AlignHCenter

            Repeater {
                model: ["1", "2", "3", "4", "5", "6", "7", "8", "9"]
                delegate: PadKey {
                    required property string modelData
                    objectName: "pinKey" + modelData
                    text: modelData
                    onClicked: internal.digit(modelData)
                }
            }
            PadKey {
                objectName: "pinKeyBack"
                iconName: "backspace"
                text: qsTr("Delete digit")
                onClicked: internal.back()
            }
            PadKey {
                objectName: "pinKey0"
                text: "0"
                onClicked: internal.digit("0")
            }
            PadKey {
                objectName: "pinKeyEnter"
                iconName: "keyboard_return"
                text: qsTr("Enter PIN")
                strong: true
                enabled: root.typed >= root.minDigits
                onClicked: internal.give()
            }
        }
    }
}
