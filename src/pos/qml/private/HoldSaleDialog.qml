import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// Puts the cart aside under an optional name: the field takes the keyboard
// at once, Enter holds, Escape leaves the cart as it is.
FormModal {
    id: dialog

    required property HeldSales held

    objectName: "holdSaleDialog"
    title: qsTr("Hold the sale")
    description: held.holdDescription
    preferredWidth: 420
    show: held.holdOpen
    busy: held.busy
    submitLabel: qsTr("Hold")
    cancelLabel: qsTr("Cancel")
    onCloseRequested: held.cancelHold()
    onSubmitRequested: held.confirmHold()
    // Before the opening animation, so that what the cashier types at once goes in.
    onAboutToShow: holdName.forceActiveFocus()
    onOpened: if (!holdName.activeFocus) holdName.forceActiveFocus()

    ColumnLayout {
        spacing: Theme.space16
        Layout.fillWidth: true

        FormField {
            label: qsTr("Name (optional)")
            help: qsTr("Who the sale is for, to find it again.")
            Layout.fillWidth: true
            AppTextField {
                id: holdName
                objectName: "holdNameField"
                focus: true
                size: Theme.tillControlHeight
                placeholderText: qsTr("Mama Otieno")
                Accessible.name: qsTr("Name of the held sale")
                maximumLength: 60
                text: dialog.held.holdName
                onTextEdited: dialog.held.holdName = text
            }
        }

        ScreenError {
            objectName: "holdSaleError"
            text: dialog.held.error
            Layout.fillWidth: true
        }
    }
}
