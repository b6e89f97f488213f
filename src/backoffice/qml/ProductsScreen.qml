import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Tables
import Tendaro.Pos
import Tendaro.BackOffice

// The product list with its low-stock filter, the import of a price list
// and the add-product dialog.
ScreenFrame {
    id: root
    objectName: "productsScreen"

    readonly property bool canCreate: Shell.permissions.revision >= 0 && Shell.permissions.can("createProduct")

    title: qsTr("Products")
    error: products.error

    ProductsModel {
        id: products
        objectName: "productsPage"
        store: Shell.shop.store
    }

    actions: [
        AppCheckBox {
            objectName: "lowStockBox"
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            text: qsTr("Low stock")
            checked: products.lowStock
            onToggled: products.lowStock = checked
        },
        AppButton {
            objectName: "importButton"
            visible: root.canCreate
            variant: "outline"
            iconName: "upload_file"
            text: qsTr("Import CSV")
            busy: products.importing
            enabled: !products.importing
            onClicked: products.chooseImport()
        },
        AppButton {
            objectName: "addProductButton"
            visible: root.canCreate
            iconName: "add"
            text: qsTr("Add product")
            onClicked: products.openAdd()
        }
    ]

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.space12

        RowLayout {
            objectName: "importProgress"
            visible: products.importing
            spacing: Theme.space8
            Layout.fillWidth: true
            Spinner {
                size: 16
            }
            SmallText {
                text: qsTr("Importing products…")
                Layout.fillWidth: true
            }
        }
        BodyText {
            objectName: "importMessage"
            visible: text.length > 0
            text: products.importMessage
            color: Theme.success
            Layout.fillWidth: true
        }

        PageDataTable {
            id: table
            objectName: "productTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            title: qsTr("Product list")
            filename: qsTr("tendaro-products")
            empty: qsTr("No products yet.")
            server: products.list
            rowKey: "id"
            columns: products.columns
        }
    }

    FormModal {
        id: addDialog
        objectName: "addProductDialog"
        show: products.addOpen
        title: qsTr("Add product")
        description: qsTr("Create a product for the till and stock count.")
        submitLabel: qsTr("Add")
        busyLabel: qsTr("Adding…")
        busy: products.adding
        submitDisabled: !products.form.canSubmit
        onSubmitRequested: products.submitAdd()
        onCloseRequested: products.closeAdd()
        onOpened: nameField.forceActiveFocus()

        ScreenError {
            objectName: "addProductError"
            text: products.error
            Layout.fillWidth: true
        }
        FormField {
            label: qsTr("Name")
            Layout.fillWidth: true
            AppTextField {
                id: nameField
                objectName: "productNameField"
                placeholderText: qsTr("Product name")
                text: products.form.name
                onTextEdited: products.form.name = text
            }
        }
        GridLayout {
            columns: 2
            columnSpacing: Theme.space12
            rowSpacing: Theme.space16
            Layout.fillWidth: true
            FormField {
                label: qsTr("Price")
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                AppTextField {
                    objectName: "productPriceField"
                    placeholderText: "0.00"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    text: products.form.price
                    onTextEdited: products.form.price = text
                }
            }
            FormField {
                label: qsTr("Cost")
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                AppTextField {
                    objectName: "productCostField"
                    placeholderText: "0.00"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    text: products.form.cost_price
                    onTextEdited: products.form.cost_price = text
                }
            }
            FormField {
                label: qsTr("Stock")
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                AppTextField {
                    objectName: "productStockField"
                    placeholderText: "0"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    text: products.form.stock_qty
                    onTextEdited: products.form.stock_qty = text
                }
            }
            FormField {
                label: qsTr("Unit")
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                AppTextField {
                    objectName: "productUnitField"
                    placeholderText: "pcs"
                    text: products.form.unit
                    onTextEdited: products.form.unit = text
                }
            }
        }
        CategoryField {
            objectName: "productCategory"
            label: qsTr("Category")
            placeholder: qsTr("Optional")
            text: products.form.category
            onTextEdited: (text) => products.form.category = text
            Layout.fillWidth: true
        }
        FormField {
            label: qsTr("Barcode")
            Layout.fillWidth: true
            AppTextField {
                objectName: "productBarcodeField"
                placeholderText: qsTr("Optional")
                text: products.form.barcode
                onTextEdited: products.form.barcode = text
            }
        }
        FormField {
            label: qsTr("VAT band")
            Layout.fillWidth: true
            Flow {
                objectName: "productVatBand"
                spacing: Theme.space8
                Accessible.role: Accessible.Grouping
                Accessible.name: qsTr("VAT band")
                Repeater {
                    model: products.vatBands
                    delegate: ChoiceChip {
                        required property var modelData
                        objectName: "vatBand:" + modelData.value
                        text: modelData.label
                        chosen: products.form.vat_band === modelData.value // qmllint disable unqualified
                        size: Theme.controlHeight
                        radius: Theme.radiusControl
                        onClicked: products.form.vat_band = modelData.value // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
