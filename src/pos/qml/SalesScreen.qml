import QtQuick
import Tendaro
import Tendaro.Shell
import Tendaro.Tables
import Tendaro.Pos

// The sales made: found by receipt number, customer or product; a row
// opens its receipt to print again, save as a PDF or return its goods. The
// credit notes given against them on a tab of their own.
ScreenFrame {
    id: root
    objectName: "salesScreen"

    title: qsTr("Sales")

    actions: [
        SegmentedControl {
            objectName: "salesTabs"
            prefix: "salesTab"
            options: [{ label: qsTr("Receipts"), value: "sales" }, { label: qsTr("Credit notes"), value: "creditNotes" }]
            current: sales.showingCreditNotes ? "creditNotes" : "sales"
            onActivated: value => sales.showingCreditNotes = value === "creditNotes"
        }
    ]

    SalesModel {
        id: sales
        objectName: "salesPage"
        store: Shell.shop.store
        // KRA's state of a row, without its reason: the receipt shows that.
        kraCell: Component {
            EtimsChip {
                property var row
                look: row ? sales.kraLookOf(row) : ({}) // qmllint disable unqualified
                showDetail: false
                brief: true
            }
        }
    }

    PageDataTable {
        id: table
        objectName: "salesTable"
        anchors.fill: parent
        visible: !sales.showingCreditNotes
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

    // Its list asks the store once the tab is chosen.
    PageDataTable {
        objectName: "creditNotesTable"
        anchors.fill: parent
        visible: sales.showingCreditNotes
        title: qsTr("Credit notes")
        filename: qsTr("tendaro-credit-notes")
        empty: qsTr("No goods given back yet.")
        server: sales.creditNotes
        rowKey: "client_local_id"
        columns: sales.creditNoteColumns
        // A credit note opens its sale on the returns screen: what is left to give back.
        onRowActivated: row => Shell.router.navigate("/pos/returns?sale=" + encodeURIComponent(sales.saleKeyOfCreditNote(row)))
    }

    // Closed, it gives the keyboard back to the row it was opened from.
    ReceiptPreviewDialog {
        id: receipt
        preview: sales.preview
        voidOffered: sales.voiding.offered
        // The confirmation takes over from the receipt.
        onVoidRequested: {
            sales.voiding.begin()
            receipt.close()
        }
    }

    VoidSaleDialog {
        voiding: sales.voiding
    }
}
