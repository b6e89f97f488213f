pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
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
                    delegate: T.AbstractButton {
                        id: choice
                        required property var modelData
                        readonly property bool chosen: expenses.form.payment_method === modelData.value
                        objectName: "paymentMethod:" + modelData.value
                        implicitHeight: Theme.controlHeight
                        implicitWidth: Math.max(96, choiceText.implicitWidth + Theme.space32)
                        focusPolicy: Qt.StrongFocus
                        hoverEnabled: true
                        checkable: true
                        checked: chosen
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: modelData.label
                        Accessible.checked: chosen
                        Keys.onSpacePressed: clicked()
                        onClicked: expenses.form.payment_method = modelData.value

                        contentItem: Text {
                            id: choiceText
                            text: choice.modelData.label
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.labelSize
                            font.weight: choice.chosen ? Font.DemiBold : Font.Medium
                            color: choice.chosen ? Theme.primary : Theme.text
                        }
                        background: Rectangle {
                            radius: Theme.radiusControl
                            color: choice.chosen ? Theme.primarySoft : choice.hovered ? Theme.hover : "transparent"
                            border.width: 1
                            border.color: choice.chosen ? Theme.primary : Theme.border
                            FocusRing {
                                baseRadius: parent.radius
                                visible: choice.visualFocus
                            }
                        }
                    }
                }
            }
        }
    }
}
