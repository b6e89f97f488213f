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

    title: "Expenses"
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
            text: "Add expense"
            onClicked: expenses.openAdd()
        }
    ]

    PageDataTable {
        objectName: "expenseTable"
        anchors.fill: parent
        title: "Expense list"
        filename: "tendaro-expenses"
        empty: "No expenses yet."
        server: expenses.list
        rowKey: "id"
        columns: expenses.columns
    }

    FormModal {
        objectName: "addExpenseDialog"
        show: expenses.addOpen
        title: "Add expense"
        description: "Record a cash or M-Pesa expense."
        submitLabel: "Save"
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
            label: "Title"
            Layout.fillWidth: true
            AppTextField {
                id: titleField
                objectName: "expenseTitleField"
                placeholderText: "Shop rent"
                text: expenses.form.title
                onTextEdited: expenses.form.title = text
            }
        }
        FormField {
            label: "Amount"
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
            label: "Category"
            Layout.fillWidth: true
            AppTextField {
                objectName: "expenseCategoryField"
                placeholderText: "rent"
                text: expenses.form.category
                onTextEdited: expenses.form.category = text
            }
        }
        FormField {
            label: "Payment method"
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
