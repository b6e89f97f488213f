import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Purchasing

ProcurementFrame {
    id: root

    kind: "rfqs"
    title: qsTr("RFQs")
    createLabel: qsTr("New RFQ")
    dialogTitle: qsTr("New RFQ")
    dialogDescription: qsTr("Ask suppliers for quotes.")

    FormField {
        label: qsTr("Title")
        Layout.fillWidth: true
        AppTextField {
            objectName: "rfqTitleField"
            placeholderText: qsTr("Weekly flour RFQ")
            focus: true
            text: root.model.form.title
            onTextEdited: root.model.setField("title", text)
        }
    }
    FormField {
        label: qsTr("Line description")
        Layout.fillWidth: true
        AppTextField {
            objectName: "rfqDescriptionField"
            placeholderText: qsTr("Item to quote")
            text: root.model.form.description
            onTextEdited: root.model.setField("description", text)
        }
    }
    FormField {
        label: qsTr("Quantity")
        Layout.fillWidth: true
        AppTextField {
            objectName: "rfqQuantityField"
            placeholderText: "1"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            text: root.model.form.quantity
            onTextEdited: root.model.setField("quantity", text)
        }
    }
}
