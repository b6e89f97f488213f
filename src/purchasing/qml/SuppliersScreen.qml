import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Purchasing

ProcurementFrame {
    id: root

    kind: "suppliers"
    title: qsTr("Suppliers")
    createLabel: qsTr("New supplier")
    note: qsTr("Drafts save on the till. Submit, approve, and suspend need a connection.")
    dialogTitle: qsTr("New supplier")
    dialogDescription: qsTr("Save a draft on this till. Submit later when online.")
    submitLabel: qsTr("Save draft")

    FormField {
        label: qsTr("Legal name")
        Layout.fillWidth: true
        AppTextField {
            objectName: "supplierNameField"
            placeholderText: qsTr("Supplier name")
            focus: true
            text: root.model.form.legal_name
            onTextEdited: root.model.setField("legal_name", text)
        }
    }
    FormField {
        label: qsTr("Phone")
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
