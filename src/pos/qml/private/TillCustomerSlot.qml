import QtQuick
import Tendaro.Pos

// The customer of the sale, chosen by name or phone; cleared, the sale is a
// walk-in sale. The choice stays from sale to sale.
CustomerPicker {
    id: root

    required property TillModel till

    objectName: "tillCustomerPicker"
    label: qsTr("Customer")
    placeholder: qsTr("Walk-in customer · type a name or phone")
    icon: "person"
    onPicked: (item) => { root.till.customer = item }
}
