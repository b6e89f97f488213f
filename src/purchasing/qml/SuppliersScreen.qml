import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Purchasing

ProcurementFrame {
    id: root

    kind: "suppliers"
    title: "Suppliers"
    createLabel: "New supplier"
    note: "Drafts save on the till. Submit, approve, and suspend need a connection."
    dialogTitle: "New supplier"
    dialogDescription: "Save a draft on this till. Submit later when online."
    submitLabel: "Save draft"

    FormField {
        label: "Legal name"
        Layout.fillWidth: true
        AppTextField {
            objectName: "supplierNameField"
            placeholderText: "Supplier name"
            focus: true
            text: root.model.form.legal_name
            onTextEdited: root.model.setField("legal_name", text)
        }
    }
    FormField {
        label: "Phone"
        Layout.fillWidth: true
        AppTextField {
            objectName: "supplierPhoneField"
            placeholderText: "0712345678"
            inputMethodHints: Qt.ImhDialableCharactersOnly
            text: root.model.form.phone
            onTextEdited: root.model.setField("phone", text)
        }
    }
}
