import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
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

    component BadgeCell: StatusBadge {
        property var row
        status: row ? (row.status || "") : ""
    }

    ServerList {
        id: list
        objectName: "demoList"
        store: Shell.shop.store
        operation: root.choice.operation
    }

    property list<DataColumn> productColumns: [
        DataColumn { key: "name"; header: "Name"; sortKey: "name"; width: 260 },
        DataColumn { key: "category"; header: "Category"; sortKey: "category" },
        DataColumn { key: "price"; header: "Price"; sortKey: "price"; align: "end"; render: (row) => Shell.formatKes(row.price) },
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
        DataColumn { key: "balance"; header: "Balance"; align: "end"; render: (row) => Shell.formatKes(row.balance) }
    ]
    property list<DataColumn> supplierColumns: [
        DataColumn { key: "legal_name"; header: "Name"; sortKey: "legal_name"; width: 260 },
        DataColumn { key: "code"; header: "Code"; sortKey: "code" },
        DataColumn { key: "phone"; header: "Phone" },
        DataColumn { key: "status"; header: "Status"; delegate: Component { BadgeCell {} } }
    ]
    property list<DataColumn> expenseColumns: [
        DataColumn { key: "title"; header: "Title"; sortKey: "title"; width: 240 },
        DataColumn { key: "category"; header: "Category" },
        DataColumn { key: "payment_method"; header: "Paid by" },
        DataColumn { key: "amount"; header: "Amount"; sortKey: "amount"; align: "end"; render: (row) => Shell.formatKes(row.amount) },
        DataColumn { key: "created_at"; header: "Date"; sortKey: "created_at"; render: (row) => Shell.locale.formatShortDate(row.created_at) }
    ]
    property list<DataColumn> saleColumns: [
        DataColumn { key: "created_at"; header: "Date"; sortKey: "created_at"; render: (row) => Shell.locale.formatDateTime(row.created_at) },
        DataColumn { key: "customer_name"; header: "Customer"; exportValue: (row) => row.customer_name || "Walk-in" },
        DataColumn { key: "payment_method"; header: "Payment" },
        DataColumn { key: "total"; header: "Total"; sortKey: "total"; align: "end"; render: (row) => Shell.formatKes(row.total) },
        DataColumn { key: "status"; header: "Status"; delegate: Component { BadgeCell {} } }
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
                    delegate: T.AbstractButton {
                        id: chip
                        required property var modelData
                        // The lint cannot follow the outside ids read below: this file cannot be
                        // bound (pragma ComponentBehavior), as Qt 6.4 refuses a bound component
                        // that a Loader, a list's header or a table cell makes in its own context.
                        // qmllint disable unqualified
                        readonly property bool chosen: root.current === modelData.id
                        objectName: "list:" + modelData.id
                        implicitHeight: 32
                        implicitWidth: chipText.implicitWidth + Theme.space24
                        focusPolicy: Qt.StrongFocus
                        hoverEnabled: true
                        Accessible.role: Accessible.PageTab
                        Accessible.name: modelData.label
                        Keys.onReturnPressed: clicked()
                        onClicked: {
                            list.setSearchInput("")
                            // qmllint enable unqualified
                            root.current = modelData.id
                        }
                        contentItem: Text {
                            id: chipText
                            text: chip.modelData.label
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.labelSize
                            font.weight: chip.chosen ? Font.DemiBold : Font.Medium
                            color: chip.chosen ? Theme.primary : Theme.text
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: chip.chosen ? Theme.primarySoft : chip.hovered ? Theme.hover : "transparent"
                            border.width: chip.chosen ? 0 : 1
                            border.color: Theme.border
                            FocusRing {
                                baseRadius: parent.radius
                                visible: chip.visualFocus
                            }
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
