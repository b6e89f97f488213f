import QtQuick
import QtQuick.Layouts
import Tendaro.Shell
import Tendaro.Tables
import Tendaro

// A test screen that is in no navigation: any of the store's lists in the
// shared table, with search, sorting, paging and the three exports, and the
// pickers beside it. The screen tour shows the list and picker states here.
ScreenFrame {
    id: root
    objectName: "listsDemoScreen"

    title: "Lists"

    property string current: "products"
    readonly property var choices: [
        { "id": "products", "label": "Products", "operation": "listProducts", "right": "readProducts" },
        { "id": "categories", "label": "Categories", "operation": "listCategories", "right": "readProducts" },
        { "id": "customers", "label": "Customers", "operation": "listCustomers", "right": "createSale" },
        { "id": "suppliers", "label": "Suppliers", "operation": "listSuppliers", "right": "readProcurement" },
        { "id": "expenses", "label": "Expenses", "operation": "listExpenses", "right": "viewOwnReports" },
        { "id": "sales", "label": "Sales", "operation": "listSales", "right": "viewOwnReports" }
    ]
    readonly property var choice: choices.find(c => c.id === current) || choices[0]

    ServerList {
        id: list
        objectName: "demoList"
        store: Shell.shop.store
        operation: root.choice.operation
    }

    property list<DataColumn> productColumns: [
        DataColumn { key: "name"; header: "Name"; sortKey: "name"; width: 260 },
        DataColumn { key: "category"; header: "Category"; sortKey: "category" },
        DataColumn { key: "price"; header: "Price"; sortKey: "price"; kind: DataColumn.Amount; render: (row) => Shell.formatKes(row.price) },
        DataColumn { key: "stock_qty"; header: "Stock"; sortKey: "stock_qty"; align: "end"; width: 100 },
        DataColumn { key: "sku"; header: "SKU" },
        DataColumn { key: "barcode"; header: "Barcode" }
    ]
    property list<DataColumn> categoryColumns: [
        DataColumn { key: "name"; header: "Name"; sortKey: "name" }
    ]
    property list<DataColumn> customerColumns: [
        DataColumn { key: "name"; header: "Name"; sortKey: "name" },
        DataColumn { key: "phone"; header: "Phone" },
        DataColumn { key: "balance"; header: "Balance"; kind: DataColumn.Amount; render: (row) => Shell.formatKes(row.balance) }
    ]
    property list<DataColumn> supplierColumns: [
        DataColumn { key: "legal_name"; header: "Name"; sortKey: "legal_name"; width: 260 },
        DataColumn { key: "code"; header: "Code"; sortKey: "code" },
        DataColumn { key: "phone"; header: "Phone" },
        DataColumn { key: "status"; header: "Status"; kind: DataColumn.Status }
    ]
    property list<DataColumn> expenseColumns: [
        DataColumn { key: "title"; header: "Title"; sortKey: "title"; width: 240 },
        DataColumn { key: "category"; header: "Category" },
        DataColumn { key: "payment_method"; header: "Paid by" },
        DataColumn { key: "amount"; header: "Amount"; sortKey: "amount"; kind: DataColumn.Amount; render: (row) => Shell.formatKes(row.amount) },
        DataColumn { key: "created_at"; header: "Date"; sortKey: "created_at"; render: (row) => Shell.locale.formatShortDate(row.created_at) }
    ]
    property list<DataColumn> saleColumns: [
        DataColumn { key: "created_at"; header: "Date"; sortKey: "created_at"; render: (row) => Shell.locale.formatDateTime(row.created_at) },
        DataColumn { key: "customer_name"; header: "Customer"; exportValue: (row) => row.customer_name || "Walk-in" },
        DataColumn { key: "payment_method"; header: "Payment" },
        DataColumn { key: "total"; header: "Total"; sortKey: "total"; kind: DataColumn.Amount; render: (row) => Shell.formatKes(row.total) },
        DataColumn { key: "status"; header: "Status"; kind: DataColumn.Status }
    ]

    RowLayout {
        anchors.fill: parent
        spacing: Theme.space16

        ColumnLayout {
            spacing: Theme.space12
            Layout.fillWidth: true
            Layout.fillHeight: true

            Row {
                spacing: Theme.space8
                Repeater {
                    model: root.choices.filter(c => Shell.permissions.revision >= 0 && Shell.permissions.can(c.right))
                    delegate: ChoiceChip {
                        required property var modelData
                        objectName: "list:" + modelData.id
                        text: modelData.label
                        chosen: root.current === modelData.id // qmllint disable unqualified
                        size: Theme.chipHeightSmall
                        chosenBorder: false
                        leftPadding: Theme.space12
                        rightPadding: Theme.space12
                        Accessible.role: Accessible.PageTab
                        Accessible.selected: chosen
                        onClicked: {
                            list.setSearchInput("") // qmllint disable unqualified
                            // qmllint enable unqualified
                            root.current = modelData.id
                        }
                    }
                }
            }

            PageDataTable {
                id: table
                objectName: "demoTable"
                Layout.fillWidth: true
                Layout.fillHeight: true
                title: root.choice.label
                filename: "tendaro-" + root.current
                server: list
                rowKey: "id"
                columns: root.current === "categories" ? root.categoryColumns
                       : root.current === "customers" ? root.customerColumns
                       : root.current === "suppliers" ? root.supplierColumns
                       : root.current === "expenses" ? root.expenseColumns
                       : root.current === "sales" ? root.saleColumns : root.productColumns
            }
        }

        Card {
            visible: Shell.breakpoints.lgAndUp
            Layout.preferredWidth: 320
            Layout.fillHeight: true

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: parent.padding
                spacing: Theme.space16

                Heading {
                    text: "Pickers"
                }
                // The pickers live in the point-of-sale module; loaded by name.
                Loader {
                    objectName: "demoCustomerPicker"
                    Layout.fillWidth: true
                    source: Shell.viewUrl("CustomerPicker")
                    onLoaded: {
                        item.objectName = "customerPicker"
                        item.label = "Customer"
                        item.icon = "person"
                    }
                }
                Loader {
                    Layout.fillWidth: true
                    source: Shell.viewUrl("ProductPicker")
                    onLoaded: {
                        item.objectName = "productPicker"
                        item.label = "Product"
                    }
                }
                Loader {
                    Layout.fillWidth: true
                    source: Shell.viewUrl("SupplierPicker")
                    onLoaded: {
                        item.objectName = "supplierPicker"
                        item.label = "Supplier"
                    }
                }
                Loader {
                    Layout.fillWidth: true
                    source: Shell.viewUrl("CategoryField")
                    onLoaded: {
                        item.objectName = "categoryPicker"
                        item.label = "Category"
                        item.placeholder = "Type a category"
                    }
                }
                Item {
                    Layout.fillHeight: true
                }
            }
        }
    }
}
