import QtQuick
import QtTest
import Tendaro
import Tendaro.Shell
import Tendaro.Tables
import TendaroTest

// The table's pager, page sizes and sort buttons, clicked as a user would;
// its rows by keyboard; and the cells drawn from their column's kind.
Item {
    id: root
    width: 1100
    height: 720

    ServerList {
        id: list
        store: TestStore
        operation: "listProducts"
    }

    PageDataTable {
        id: table
        anchors.fill: parent
        anchors.margins: 16
        title: "Products"
        filename: "tendaro-products"
        server: list
        rowKey: "id"
        columns: [
            DataColumn { key: "name"; header: "Name"; sortKey: "name" },
            DataColumn { key: "price"; header: "Price"; align: "end" }
        ]
    }

    PageDataTable {
        id: kinds
        width: 900
        height: 300
        visible: false
        title: "Orders"
        rowKey: "id"
        rows: [{ "id": "1", "number": "PO-1", "status": "pending_approval", "total": "12" },
               { "id": "2", "number": "PO-2", "status": "on_hold", "total": "7" }]
        columns: [
            DataColumn { key: "number"; header: "Number"; kind: DataColumn.Strong },
            DataColumn { key: "status"; header: "Status"; kind: DataColumn.Status },
            DataColumn { key: "total"; header: "Total"; kind: DataColumn.Amount },
            DataColumn {
                key: "actions"; header: "Actions"; kind: DataColumn.Actions; actionPrefix: "order"
                actions: [{ "id": "open", "label": "Open", "tone": Tone.Info },
                          { "id": "void", "label": "Void", "tone": Tone.Error }]
            }
        ]
    }

    SignalSpy {
        id: activated
        target: table
        signalName: "rowActivated"
    }
    SignalSpy {
        id: triggered
        target: kinds
        signalName: "actionTriggered"
    }

    TestCase {
        name: "PageDataTable"
        when: windowShown

        function named(item, name) {
            if (!item)
                return null
            if (item.objectName === name && item.visible)
                return item
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const found = named(children[i], name)
                if (found)
                    return found
            }
            if (item.contentItem && item.contentItem !== item) {
                const inside = named(item.contentItem, name)
                if (inside)
                    return inside
            }
            return null
        }

        // The pager's buttons wait while a page loads: click only once it is in.
        function settled(range) {
            tryCompare(named(table, "tableRange"), "text", range)
            tryCompare(list, "loading", false)
            // The pager lays its buttons out again for the new page; a click
            // before that lands where a button was.
            waitForRendering(table)
        }

        function test_pagerAndPageSizes() {
            settled("1–25 of 60")
            compare(named(table, "tableCount").text, "60 total")
            verify(named(table, "page:3"))
            mouseClick(named(table, "page:2"))
            settled("26–50 of 60")
            mouseClick(named(table, "pageNext"))
            settled("51–60 of 60")
            verify(!named(table, "pageNext").enabled)
            mouseClick(named(table, "pagePrevious"))
            settled("26–50 of 60")

            mouseClick(named(table, "pageSize:100"))
            settled("1–60 of 60")
            verify(!named(table, "tablePager"))
            mouseClick(named(table, "pageSize:25"))
            settled("1–25 of 60")
        }

        function test_sortButtonCycles() {
            const button = named(table, "sort:name")
            verify(button)
            mouseClick(button)
            compare(list.ordering, "name")
            mouseClick(button)
            compare(list.ordering, "-name")
            tryCompare(list, "loading", false)
            compare(table.table.model.get(0).name, "Product 60")
            mouseClick(button)
            compare(list.ordering, "")
        }

        // The second table lies over the first while it shows.
        function cleanup() {
            kinds.visible = false
        }

        function all(item, name, found) {
            if (!item)
                return found
            if (item.objectName === name && item.visible && found.indexOf(item) < 0)
                found.push(item)
            const children = item.children || []
            for (let i = 0; i < children.length; ++i)
                all(children[i], name, found)
            if (item.contentItem && item.contentItem !== item)
                all(item.contentItem, name, found)
            return found
        }

        function test_rowsByKeyboard() {
            settled("1–25 of 60")
            const rows = named(table, "tableRows")
            named(table, "tableSearch").forceActiveFocus(Qt.TabFocusReason)
            // Past the export buttons and the sort button to the rows.
            for (let i = 0; i < 8 && !rows.onRows; ++i)
                keyClick(Qt.Key_Tab)
            verify(rows.onRows, "Tab reaches the rows")
            tryCompare(rows, "currentIndex", 0)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(rows.currentIndex, 2)
            keyClick(Qt.Key_Up)
            compare(rows.currentIndex, 1)
            verify(rows.onRows, "the arrows keep the keyboard on the rows")

            activated.clear()
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Space)
            compare(activated.count, 2)
            compare(activated.signalArguments[0][0].id, table.table.model.get(1).id)
            compare(activated.signalArguments[1][0].id, table.table.model.get(1).id)
            named(table, "tableSearch").forceActiveFocus()
        }

        function test_cellKinds() {
            kinds.visible = true
            waitForRendering(kinds)
            const pills = all(kinds, "status:status", [])
            compare(pills.length, 2)
            compare(pills[0].text, "Pending Approval")
            compare(pills[0].tone, Tone.Success)
            compare(pills[1].text, "On Hold")
            compare(pills[1].tone, Tone.Plain)

            const voids = all(kinds, "order:void", [])
            compare(voids.length, 2)
            compare(voids[1].variant, "dangerOutline")
            compare(all(kinds, "order:open", [])[0].variant, "outline")
            triggered.clear()
            mouseClick(voids[1])
            compare(triggered.count, 1)
            compare(triggered.signalArguments[0][0], "void")
            compare(triggered.signalArguments[0][1].number, "PO-2")
        }
    }
}
