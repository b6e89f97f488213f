import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Pos
import Tendaro.Purchasing

ProcurementFrame {
    id: root

    kind: "requisitions"
    title: qsTr("Requisitions")
    createLabel: qsTr("New requisition")
    dialogTitle: qsTr("New requisition")
    dialogDescription: qsTr("Request stock for the shop.")

    FormField {
        label: qsTr("Title")
        Layout.fillWidth: true
        AppTextField {
            objectName: "requisitionTitleField"
            placeholderText: qsTr("Weekly restock")
            focus: true
            text: root.model.form.title
            onTextEdited: root.model.setField("title", text)
        }
    }
    ProductPicker {
        objectName: "requisitionProduct"
        label: qsTr("Product")
        Layout.fillWidth: true
        selected: root.model.form.product ?? null
        onPicked: (item) => root.model.setField("product", item)
    }
    FormField {
        label: qsTr("Quantity")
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
