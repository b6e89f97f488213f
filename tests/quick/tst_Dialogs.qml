import QtQuick
import QtTest
import Tendaro
import Tendaro.Shell

// The form and confirmation dialogs in the window: Enter submits, and
// nothing closes them while they are busy.
Item {
    id: root
    width: 900
    height: 700

    property bool formShown: false
    property bool confirmShown: false

    FormModal {
        id: form
        title: "New category"
        description: "Categories group products on the till."
        show: root.formShown
        onCloseRequested: root.formShown = false

        AppTextField {
            id: nameField
            objectName: "categoryName"
            placeholderText: "Name"
        }
    }

    ConfirmModal {
        id: confirm
        show: root.confirmShown
        onCloseRequested: root.confirmShown = false
    }

    SignalSpy {
        id: submitted
        target: form
        signalName: "submitRequested"
    }

    SignalSpy {
        id: confirmed
        target: confirm
        signalName: "okRequested"
    }

    TestCase {
        name: "Dialogs"
        when: windowShown

        function test_formSubmitsOnEnterAndHoldsWhileBusy() {
            root.formShown = true
            tryCompare(form, "opened", true)
            nameField.forceActiveFocus()
            keyClick("a")
            keyClick(Qt.Key_Return)
            compare(submitted.count, 1)

            form.busy = true
            keyClick(Qt.Key_Return)
            compare(submitted.count, 1)
            keyClick(Qt.Key_Escape)
            wait(50)
            verify(form.opened)
            form.busy = false
            nameField.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            tryCompare(root, "formShown", false)
            tryCompare(form, "visible", false)
        }

        function test_confirmFocusesItsActionAndTurnsToErrors() {
            root.confirmShown = true
            tryCompare(confirm, "opened", true)
            keyClick(Qt.Key_Return) // the action has the focus
            compare(confirmed.count, 1)
            confirm.confirmLoading = true
            keyClick(Qt.Key_Escape)
            wait(50)
            verify(confirm.opened)
            confirm.confirmLoading = false
            confirm.state = "error"
            confirm.messages = { "error": { "title": "Couldn't delete your account" } }
            compare(confirm.picture, Tone.Error)
            keyClick(Qt.Key_Escape)
            tryCompare(root, "confirmShown", false)
        }
    }
}
