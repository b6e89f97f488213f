pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// The customer's phone for an M-Pesa payment request: the field takes the
// keyboard at once, Enter sends, Escape backs out.
FormModal {
    id: dialog

    required property MpesaTill mpesa

    objectName: "mpesaPhoneDialog"
    title: qsTr("Request M-Pesa payment")
    description: mpesa.amountText
    preferredWidth: 420
    show: mpesa.phoneOpen
    busy: mpesa.sending
    submitLabel: qsTr("Send request")
    busyLabel: qsTr("Sending…")
    cancelLabel: qsTr("Cancel")
    onCloseRequested: mpesa.closePhone()
    onSubmitRequested: mpesa.sendRequest()
    onAboutToShow: {
        phone.forceActiveFocus()
        phone.selectAll()
    }
    onOpened: if (!phone.activeFocus) phone.forceActiveFocus()

    ColumnLayout {
        spacing: Theme.space16
        Layout.fillWidth: true

        FormField {
            label: qsTr("Customer's phone")
            help: qsTr("M-Pesa asks the customer to enter their PIN on this phone.")
            Layout.fillWidth: true
            AppTextField {
                id: phone
                objectName: "mpesaPhoneField"
                focus: true
                size: Theme.tillControlHeight
                placeholderText: qsTr("0712 345 678")
                Accessible.name: qsTr("Customer's phone")
                inputMethodHints: Qt.ImhDialableCharactersOnly
                maximumLength: 20
                hasError: dialog.mpesa.phoneError.length > 0
                text: dialog.mpesa.phone
                onTextEdited: dialog.mpesa.phone = text
            }
        }

        ScreenError {
            objectName: "mpesaPhoneError"
            text: dialog.mpesa.phoneError
            Layout.fillWidth: true
        }
    }
}
