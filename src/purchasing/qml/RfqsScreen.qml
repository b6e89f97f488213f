import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Purchasing

ProcurementFrame {
    id: root

    kind: "rfqs"
    title: "RFQs"
    createLabel: "New RFQ"
    dialogTitle: "New RFQ"
    dialogDescription: "Ask suppliers for quotes."

    FormField {
        label: "Title"
        Layout.fillWidth: true
        AppTextField {
            objectName: "rfqTitleField"
            placeholderText: "Weekly flour RFQ"
            focus: true
            text: root.model.form.title
            onTextEdited: root.model.setField("title", text)
        }
    }
    FormField {
        label: "Line description"
        Layout.fillWidth: true
        AppTextField {
            objectName: "rfqDescriptionField"
            placeholderText: "Item to quote"
            text: root.model.form.description
            onTextEdited: root.model.setField("description", text)
        }
    }
    FormField {
        label: "Quantity"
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
