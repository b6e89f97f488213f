import QtQuick
import Tendaro
import Tendaro.Shell
import Tendaro.Tables
import Tendaro.Pos

// The sales made: found by receipt number, customer or product; a row
// opens its receipt to print again or save as a PDF.
ScreenFrame {
    id: root
    objectName: "salesScreen"

    title: qsTr("Sales")

    SalesModel {
        id: sales
        objectName: "salesPage"
        store: Shell.shop.store
    }

    PageDataTable {
        id: table
        objectName: "salesTable"
        anchors.fill: parent
        focus: true
        title: qsTr("Receipts")
        filename: qsTr("tendaro-sales")
        empty: qsTr("No sales yet.")
        server: sales.list
        rowKey: "id"
        columns: sales.columns
        onRowActivated: row => sales.openSale(row)
    }

    ReceiptPreviewDialog {
        preview: sales.preview
        onClosed: table.forceActiveFocus()
    }
}
