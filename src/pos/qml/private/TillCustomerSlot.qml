import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// The customer of the sale, chosen by name or phone; cleared, the sale is a
// walk-in sale. The choice stays from sale to sale. Under it the KRA PIN
// the receipt will print, and the way to give one.
ColumnLayout {
    id: root

    required property TillModel till

    spacing: Theme.space4

    CustomerPicker {
        objectName: "tillCustomerPicker"
        label: qsTr("Customer")
        placeholder: qsTr("Walk-in customer · type a name or phone")
        icon: "person"
        onPicked: (item) => { root.till.customer = item }
        Layout.fillWidth: true
    }

    RowLayout {
        spacing: Theme.space8
        Layout.fillWidth: true

        SmallText {
            objectName: "tillCustomerTaxPin"
            visible: text.length > 0
            text: root.till.customerTaxPin.length > 0 ? qsTr("KRA PIN %1").arg(root.till.customerTaxPin) : ""
            color: Theme.textStrong
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Item {
            visible: root.till.customerTaxPin.length === 0
            Layout.fillWidth: true
        }
        AppButton {
            id: pinButton
            objectName: "tillTaxPinButton"
            variant: "ghost"
            iconName: "receipt"
            size: Theme.controlHeightSmall
            text: root.till.customerTaxPin.length > 0 ? qsTr("Change PIN") : qsTr("Add KRA PIN")
            focusPolicy: Qt.TabFocus
            // Room for the key cap, on whichever side it stands.
            leftPadding: mirrored ? hint.width + Theme.space16 : Theme.space16
            rightPadding: mirrored ? Theme.space16 : hint.width + Theme.space16
            onClicked: root.till.openTaxPin()
            KeyHint {
                id: hint
                text: root.till.keyHints.taxPin
                anchors.right: parent.right
                anchors.rightMargin: Theme.space8
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
