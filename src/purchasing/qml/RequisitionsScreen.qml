import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Pos
import Tendaro.Purchasing

ProcurementFrame {
    id: root

    kind: "requisitions"
    title: "Requisitions"
    createLabel: "New requisition"
    dialogTitle: "New requisition"
    dialogDescription: "Request stock for the shop."

    FormField {
        label: "Title"
        Layout.fillWidth: true
        AppTextField {
            objectName: "requisitionTitleField"
            placeholderText: "Weekly restock"
            focus: true
            text: root.model.form.title
            onTextEdited: root.model.setField("title", text)
        }
    }
    ProductPicker {
        objectName: "requisitionProduct"
        label: "Product"
        Layout.fillWidth: true
        selected: root.model.form.product ?? null
        onPicked: (item) => root.model.setField("product", item)
    }
    FormField {
        label: "Quantity"
        Layout.fillWidth: true
        AppTextField {
            objectName: "requisitionQuantityField"
            placeholderText: "1"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            text: root.model.form.quantity
            onTextEdited: root.model.setField("quantity", text)
        }
    }
}
