pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Tables
import Tendaro.BackOffice

// The expense list and the add-expense dialog.
ScreenFrame {
    id: root
    objectName: "expensesScreen"

    title: qsTr("Expenses")
    error: expenses.error

    ExpensesModel {
        id: expenses
        objectName: "expensesPage"
        store: Shell.shop.store
    }

    actions: [
        AppButton {
            objectName: "addExpenseButton"
            iconName: "add"
            text: qsTr("Add expense")
            onClicked: expenses.openAdd()
        }
    ]

    PageDataTable {
        objectName: "expenseTable"
        anchors.fill: parent
        title: qsTr("Expense list")
        filename: qsTr("tendaro-expenses")
        empty: qsTr("No expenses yet.")
        server: expenses.list
        rowKey: "id"
        columns: expenses.columns
    }

    FormModal {
        objectName: "addExpenseDialog"
        show: expenses.addOpen
        title: qsTr("Add expense")
        description: qsTr("Record a cash or M-Pesa expense.")
        submitLabel: qsTr("Save")
        busy: expenses.adding
        submitDisabled: !expenses.form.canSubmit
        onSubmitRequested: expenses.submitAdd()
        onCloseRequested: expenses.closeAdd()
        onOpened: titleField.forceActiveFocus()

        ScreenError {
            objectName: "addExpenseError"
            text: expenses.error
            Layout.fillWidth: true
        }
        FormField {
            label: qsTr("Title")
            Layout.fillWidth: true
            AppTextField {
                id: titleField
                objectName: "expenseTitleField"
                placeholderText: qsTr("Shop rent")
                text: expenses.form.title
                onTextEdited: expenses.form.title = text
            }
        }
        FormField {
            label: qsTr("Amount")
            Layout.fillWidth: true
            AppTextField {
                objectName: "expenseAmountField"
                placeholderText: "1000"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: expenses.form.amount
                onTextEdited: expenses.form.amount = text
            }
        }
        FormField {
            label: qsTr("Category")
            Layout.fillWidth: true
            AppTextField {
                objectName: "expenseCategoryField"
                placeholderText: qsTr("rent")
                text: expenses.form.category
                onTextEdited: expenses.form.category = text
            }
        }
        FormField {
            label: qsTr("Payment method")
            Layout.fillWidth: true
            Row {
                spacing: Theme.space8
                Repeater {
                    model: expenses.paymentMethods
                    delegate: ChoiceChip {
                        required property var modelData
                        objectName: "paymentMethod:" + modelData.value
                        text: modelData.label
                        chosen: expenses.form.payment_method === modelData.value
                        size: Theme.controlHeight
                        minimumWidth: 96
                        radius: Theme.radiusControl
                        onClicked: expenses.form.payment_method = modelData.value
                    }
                }
            }
        }
    }
}
