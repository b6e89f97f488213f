import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Tables
import Tendaro.Pos
import Tendaro.BackOffice

// The product list with its low-stock filter, the import of a price list
// and the add-product dialog; products chosen in the list get labels
// printed, or barcodes of the shop's own.
ScreenFrame {
    id: root
    objectName: "productsScreen"

    readonly property bool canCreate: Shell.permissions.revision >= 0 && Shell.permissions.can("createProduct")

    title: qsTr("Products")
    error: products.error.length > 0 ? products.error : labels.printOpen ? "" : labels.error

    ProductsModel {
        id: products
        objectName: "productsPage"
        store: Shell.shop.store
    }

    LabelsModel {
        id: labels
        objectName: "labelsModel"
        store: Shell.shop.store
        onFinished: (message) => Shell.toasts.show(message, Tone.Success)
        onBarcodesGiven: products.list.reload()
    }

    // The check column comes first; the model's own columns follow.
    DataColumn {
        id: chooseColumn
        key: "choose"
        width: 48
        exported: false
        delegate: Component {
            AppCheckBox {
                property var row
                objectName: row ? "choose:" + row.id : ""
                activeFocusOnTab: false
                focusPolicy: Qt.NoFocus
                checked: !!row && labels.selectedIds.indexOf(String(row.id)) >= 0 // qmllint disable unqualified
                Accessible.name: row ? qsTr("Choose %1").arg(row.name) : ""
                onToggled: labels.toggle(row) // qmllint disable unqualified
            }
        }
    }
    function withChoice(list) {
        const out = [chooseColumn]
        for (let i = 0; i < list.length; ++i)
            out.push(list[i])
        return out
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

        RowLayout {
            objectName: "labelBar"
            spacing: Theme.space8
            Layout.fillWidth: true
            SmallText {
                objectName: "labelSelection"
                text: labels.selectionText
                Layout.alignment: Qt.AlignVCenter
            }
            LinkButton {
                objectName: "chooseAllMatching"
                text: qsTr("Choose all that match")
                pixelSize: Theme.smallSize
                enabled: !labels.busy
                onClicked: labels.selectAllMatching(products.list)
            }
            LinkButton {
                objectName: "clearChoice"
                visible: labels.selectedCount > 0
                text: qsTr("Clear choice")
                pixelSize: Theme.smallSize
                onClicked: labels.clearSelection()
            }
            Item {
                Layout.fillWidth: true
            }
            AppButton {
                objectName: "giveBarcodesButton"
                // Only while some chosen products have no barcode.
                visible: root.canCreate && labels.withoutBarcodeCount > 0
                variant: "outline"
                size: Theme.controlHeightSmall
                iconName: "qr_code_scanner"
                text: qsTr("Give barcodes")
                enabled: !labels.busy
                onClicked: labels.askGiveBarcodes()
            }
            AppButton {
                objectName: "printLabelsButton"
                size: Theme.controlHeightSmall
                iconName: "print"
                text: qsTr("Print labels")
                enabled: labels.selectedCount > 0 && !labels.busy
                onClicked: labels.openPrint()
            }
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
            columns: root.withChoice(products.columns)
            // A click, Enter or Space on a row chooses it or leaves it out.
            onRowActivated: (row) => labels.toggle(row)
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

    LabelsDialog {
        labels: labels
    }

    ConfirmModal {
        objectName: "giveBarcodesDialog"
        show: labels.confirmOpen
        state: "pending"
        confirmLoading: labels.busy
        messages: labels.confirmMessages
        onOkRequested: labels.giveBarcodes()
        onCloseRequested: labels.closeGiveBarcodes()
    }
}
