import QtQuick
import QtQuick.Templates as T
import Tendaro
import Tendaro.Session
import Tendaro.Shell

// "Ask a manager": for one action the member on duty may not do, another
// member whose role may picks themself and types their PIN. Accepted, it
// says approved() and closes; Escape (from the members) cancels.
AppDialog {
    id: dialog
    objectName: "managerApproval"

    // The permission key the action needs, and what goes into the record.
    property string permission: ""
    property var details: ({})
    property string what: ""

    signal approved()

    // This dialog gave the PIN being checked (another may be open elsewhere).
    property bool asked: false

    title: qsTr("Ask a manager")
    subtitle: what
    preferredWidth: 720
    // Escape is the picker's: back from the pad first, then out.
    closePolicy: T.Popup.NoAutoClose
    onAboutToShow: picker.reset()
    onOpened: if (picker.chosenId.length === 0) picker.reset()

    MemberPinPicker {
        id: picker
        objectName: "approvalPicker"
        focus: true
        width: dialog.availableWidth
        tileWidth: 180
        members: dialog.visible ? CashierOnDuty.approversFor(dialog.permission) : []
        lockSeconds: CashierOnDuty.desk ? CashierOnDuty.desk.lockSeconds : 0
        checking: CashierOnDuty.desk ? CashierOnDuty.desk.checking : false
        onCancelled: dialog.close()
        onPinGiven: (memberId, pin) => {
            dialog.asked = true
            CashierOnDuty.desk.requestApproval(dialog.permission, memberId, pin, dialog.details)
        }
    }
    Connections {
        target: CashierOnDuty.desk
        enabled: dialog.asked
        function onApprovalChecked(check) {
            dialog.asked = false
            if (!dialog.visible)
                return
            picker.showResult(check)
            if (check === CashierDesk.Accepted) {
                dialog.close()
                dialog.approved()
            }
        }
    }

    buttons: [
        AppButton {
            objectName: "approvalCancel"
            text: qsTr("Cancel")
            variant: "outline"
            focusPolicy: Qt.NoFocus
            onClicked: dialog.close()
        }
    ]
}
