pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// The buyer's KRA PIN for this sale: the field takes the keyboard at once,
// Enter applies, Escape leaves; with a customer chosen it is kept on their
// record too unless told not to.
FormModal {
    id: dialog

    required property TaxPinForm form

    title: qsTr("Customer's KRA PIN")
    description: form.description
    preferredWidth: 420
    show: form.isOpen
    submitDisabled: !form.canSubmit
    submitLabel: qsTr("Apply")
    cancelLabel: qsTr("Cancel")
    onCloseRequested: form.dismiss()
    onSubmitRequested: form.submit()
    // Before the opening animation, so that what the cashier types at once
    // goes in; a PIN the sale has already is selected, to be typed over.
    onAboutToShow: {
        pin.forceActiveFocus()
        pin.selectAll()
    }
    // Never selected again here: the first keys may be in already.
    onOpened: if (!pin.activeFocus) pin.forceActiveFocus()

    ColumnLayout {
        objectName: "taxPinBody"
        spacing: Theme.space16
        Layout.fillWidth: true

        FormField {
            label: qsTr("KRA PIN")
            help: qsTr("A letter, 9 digits and a letter. Leave it empty for none.")
            Layout.fillWidth: true
            AppTextField {
                id: pin
                objectName: "taxPinField"
                focus: true
                size: Theme.tillControlHeight
                placeholderText: qsTr("P051234567X")
                Accessible.name: qsTr("KRA PIN")
                inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
                font.capitalization: Font.AllUppercase
                maximumLength: 24
                hasError: dialog.form.error.length > 0
                text: dialog.form.pin
                onTextEdited: dialog.form.pin = text
                KeyNavigation.tab: save.visible ? save : null
            }
        }

        AppCheckBox {
            id: save
            objectName: "taxPinSave"
            visible: dialog.form.hasCustomer
            text: qsTr("Save to the customer")
            checked: dialog.form.saveToCustomer
            onToggled: dialog.form.saveToCustomer = checked
            KeyNavigation.backtab: pin
            Layout.fillWidth: true
        }

        ScreenError {
            objectName: "taxPinError"
            text: dialog.form.error
            Layout.fillWidth: true
        }
    }
}
