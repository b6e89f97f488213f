pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// A line's quantity, or the weight of goods sold by measure as they go in
// the cart: the field takes the keyboard at once, Enter sets, Escape leaves.
FormModal {
    id: dialog

    required property QuantityForm form

    title: form.title
    description: form.description
    preferredWidth: 420
    show: form.isOpen
    submitDisabled: !form.canSubmit
    submitLabel: qsTr("Set")
    cancelLabel: qsTr("Cancel")
    onCloseRequested: form.dismiss()
    onSubmitRequested: form.submit()
    // Before the opening animation, so that what the cashier types at once goes in.
    onAboutToShow: {
        quantity.forceActiveFocus()
        quantity.selectAll()
    }
    onOpened: if (!quantity.activeFocus) quantity.forceActiveFocus()

    ColumnLayout {
        objectName: "quantityBody"
        spacing: Theme.space16
        Layout.fillWidth: true

        FormField {
            label: dialog.form.label
            Layout.fillWidth: true
            AppTextField {
                id: quantity
                objectName: "quantityField"
                focus: true
                size: Theme.tillControlHeight
                prefixText: dialog.form.unit
                placeholderText: qsTr("0.75")
                Accessible.name: dialog.form.label
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                maximumLength: 16
                hasError: dialog.form.error.length > 0
                text: dialog.form.text
                onTextEdited: dialog.form.text = text
            }
        }

        Text {
            objectName: "quantityAmount"
            visible: text.length > 0
            text: dialog.form.amountText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySize
            font.weight: Font.DemiBold
            color: Theme.textStrong
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
        }

        ScreenError {
            objectName: "quantityError"
            text: dialog.form.error
            Layout.fillWidth: true
        }
    }
}
