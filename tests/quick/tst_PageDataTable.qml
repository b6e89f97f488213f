import QtQuick
import QtTest
import Tendaro
import Tendaro.Shell
import Tendaro.Tables
import TendaroTest

// The table's pager, page sizes and sort buttons, clicked as a user would.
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
    }
}
