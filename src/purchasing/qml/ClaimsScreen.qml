import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Purchasing

ProcurementFrame {
    id: root

    kind: "claims"
    title: qsTr("Claims")
    createLabel: qsTr("New claim")
    dialogTitle: qsTr("New claim")
    dialogDescription: qsTr("Record a claim against a purchase order.")

    FormField {
        label: qsTr("Purchase order")
        Layout.fillWidth: true
        AppTextField {
            objectName: "claimOrderField"
            placeholderText: qsTr("Order id")
            focus: true
            text: root.model.form.purchase_order_id
            onTextEdited: root.model.setField("purchase_order_id", text)
        }
    }
    FormField {
        label: qsTr("Line id")
        Layout.fillWidth: true
        AppTextField {
            objectName: "claimLineField"
            placeholderText: qsTr("Optional line id")
            text: root.model.form.purchase_order_line_id
            onTextEdited: root.model.setField("purchase_order_line_id", text)
        }
    }
    FormField {
        label: qsTr("Reason")
        Layout.fillWidth: true
        AppTextField {
            objectName: "claimReasonField"
            placeholderText: qsTr("Damaged goods")
            text: root.model.form.reason
            onTextEdited: root.model.setField("reason", text)
        }
    }
    FormField {
        label: qsTr("Quantity")
        Layout.fillWidth: true
        AppTextField {
            objectName: "claimQuantityField"
            placeholderText: "1"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            text: root.model.form.quantity
            onTextEdited: root.model.setField("quantity", text)
        }
    }
}
