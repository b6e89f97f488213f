import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Purchasing

ProcurementFrame {
    id: root

    kind: "claims"
    title: "Claims"
    createLabel: "New claim"
    dialogTitle: "New claim"
    dialogDescription: "Record a claim against a purchase order."

    FormField {
        label: "Purchase order"
        Layout.fillWidth: true
        AppTextField {
            objectName: "claimOrderField"
            placeholderText: "Order id"
            focus: true
            text: root.model.form.purchase_order_id
            onTextEdited: root.model.setField("purchase_order_id", text)
        }
    }
    FormField {
        label: "Line id"
        Layout.fillWidth: true
        AppTextField {
            objectName: "claimLineField"
            placeholderText: "Optional line id"
            text: root.model.form.purchase_order_line_id
            onTextEdited: root.model.setField("purchase_order_line_id", text)
        }
    }
    FormField {
        label: "Reason"
        Layout.fillWidth: true
        AppTextField {
            objectName: "claimReasonField"
            placeholderText: "Damaged goods"
            text: root.model.form.reason
            onTextEdited: root.model.setField("reason", text)
        }
    }
    FormField {
        label: "Quantity"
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
