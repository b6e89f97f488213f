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
        title: qsTr("Receipts")
        filename: qsTr("tendaro-sales")
        empty: qsTr("No sales yet.")
        server: sales.list
        rowKey: "id"
        columns: sales.columns
        onRowActivated: row => sales.openSale(row)
        // A receipt number is typed or scanned straight away.
        Component.onCompleted: Qt.callLater(table.focusSearch)
    }

    // Closed, it gives the keyboard back to the row it was opened from.
    ReceiptPreviewDialog {
        preview: sales.preview
    }
}
