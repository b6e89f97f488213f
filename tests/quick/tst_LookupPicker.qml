import QtQuick
import QtTest
import Tendaro.Pos
import TendaroTest

// The customer picker worked by keyboard alone.
Item {
    id: root
    width: 600
    height: 480

    CustomerPicker {
        id: picker
        x: 24
        y: 24
        width: 360
        store: TestStore
    }

    SignalSpy {
        id: picked
        target: picker
        signalName: "picked"
    }

    TestCase {
        name: "LookupPicker"
        when: windowShown

        function test_keyboardChoice() {
            picker.field.forceActiveFocus()
            keyClick("m")
            compare(picker.model.message, "Type at least 2 characters")
            keyClick("a")
            tryCompare(picker.model.entries, "count", 2)
            compare(picker.model.message, "")
            verify(picker.model.listVisible)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(picked.count, 1)
            compare(picker.selected.name, "Mama Njeri")
            compare(picker.field.text, "Mama Njeri")
            verify(!picker.model.open)

            // Escape after typing keeps the choice; emptying the field clears it.
            keyClick("x")
            keyClick(Qt.Key_Escape)
            compare(picker.field.text, "Mama Njeri")
            picker.field.selectAll()
            keyClick(Qt.Key_Delete)
            compare(picked.count, 2)
            compare(picker.selected, undefined)
        }
    }
}
