pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// Recent payments to the shop's M-Pesa number that no sale has taken: the
// arrows choose, Enter takes the chosen one for the row, Escape backs out.
FormModal {
    id: dialog

    required property MpesaTill mpesa

    objectName: "mpesaPaymentsDialog"
    title: qsTr("Payments to the shop")
    description: qsTr("M-Pesa payments to the shop's number in the last day that no sale has taken.")
    preferredWidth: 520
    show: mpesa.pickerOpen
    submitDisabled: list.count === 0 || list.currentIndex < 0
    submitLabel: qsTr("Use this payment")
    cancelLabel: qsTr("Cancel")
    onCloseRequested: mpesa.closePicker()
    onSubmitRequested: mpesa.pick(list.currentIndex)
    onOpened: list.forceActiveFocus()

    ColumnLayout {
        spacing: Theme.space8
        Layout.fillWidth: true

        ListView {
            id: list
            objectName: "mpesaPaymentsList"
            model: dialog.mpesa.received
            visible: count > 0
            focus: true
            clip: true
            currentIndex: count > 0 ? 0 : -1
            keyNavigationWraps: false
            implicitHeight: Math.min(contentHeight, 5 * 56)
            Layout.fillWidth: true
            Accessible.role: Accessible.List
            Accessible.name: dialog.title
            delegate: Rectangle {
                id: entry
                required property int index
                required property string name
                required property string phone
                required property string amount
                required property string time
                required property string code
                required property string label
                readonly property bool current: ListView.isCurrentItem
                width: ListView.view.width
                height: 56
                radius: Theme.radiusControl
                color: current ? Theme.toneWashes[Tone.Info] : "transparent"
                border.width: current && list.activeFocus ? 2 : 0
                border.color: Theme.primary500
                Accessible.role: Accessible.ListItem
                Accessible.name: label
                Accessible.onPressAction: dialog.mpesa.pick(index)
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: Theme.space12
                    anchors.rightMargin: Theme.space12
                    spacing: Theme.space12
                    ColumnLayout {
                        spacing: 0
                        Layout.fillWidth: true
                        Text {
                            text: entry.name
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodySize
                            font.weight: Font.Medium
                            color: Theme.text
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            Layout.fillWidth: true
                        }
                        Text {
                            text: entry.phone + " · " + entry.code + " · " + entry.time
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.smallSize
                            color: Theme.textMuted
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            Layout.fillWidth: true
                        }
                    }
                    Text {
                        text: entry.amount
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySize
                        font.weight: Font.DemiBold
                        color: Theme.text
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: list.currentIndex = entry.index
                    onDoubleClicked: dialog.mpesa.pick(entry.index)
                }
            }
        }

        Spinner {
            visible: dialog.mpesa.pickerLoading
            Layout.alignment: Qt.AlignHCenter
        }

        BodyText {
            objectName: "mpesaPaymentsEmpty"
            visible: !dialog.mpesa.pickerLoading && text.length > 0
            text: dialog.mpesa.pickerText
            color: Theme.textMuted
            Layout.fillWidth: true
        }
    }
}
