import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos
import Tendaro.Purchasing

ProcurementFrame {
    id: root

    kind: "orders"
    title: qsTr("Purchase orders")
    createLabel: qsTr("New order")
    dialogTitle: qsTr("New purchase order")
    dialogDescription: qsTr("Create a direct purchase order.")

    SupplierPicker {
        objectName: "orderSupplier"
        label: qsTr("Supplier")
        focus: true
        Layout.fillWidth: true
        selected: root.model.form.supplier ?? null
        onPicked: (item) => root.model.setField("supplier", item)
    }
    FormField {
        label: qsTr("Requisition line id")
        Layout.fillWidth: true
        AppTextField {
            objectName: "orderRequisitionLineField"
            placeholderText: qsTr("Optional")
            text: root.model.form.requisition_line_id
            onTextEdited: root.model.setField("requisition_line_id", text)
        }
    }
    RowLayout {
        spacing: Theme.space12
        Layout.fillWidth: true
        FormField {
            label: qsTr("Quantity")
            Layout.fillWidth: true
            AppTextField {
                objectName: "orderQuantityField"
                placeholderText: "1"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: root.model.form.quantity
                onTextEdited: root.model.setField("quantity", text)
            }
        }
        FormField {
            label: qsTr("Unit price")
            Layout.fillWidth: true
            AppTextField {
                objectName: "orderUnitPriceField"
                placeholderText: "0.00"
                prefixText: "KES"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: root.model.form.unit_price
                onTextEdited: root.model.setField("unit_price", text)
            }
        }
    }
}
