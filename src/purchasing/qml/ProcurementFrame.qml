import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Tables
import Tendaro.Purchasing

// What the purchasing screens share: the title with the create button, the
// error line, an optional note, the table with its row buttons, the create
// dialog around the screen's fields, and the supplier's suspension question.
ScreenFrame {
    id: root

    required property string kind
    property string createLabel: qsTr("New")
    property string note: ""
    property string dialogTitle: ""
    property string dialogDescription: ""
    property string submitLabel: qsTr("Create")
    default property alias formFields: modal.fields
    readonly property alias model: vm

    objectName: kind + "Screen"
    error: vm.error

    actions: [
        AppButton {
            objectName: "createButton"
            visible: vm.canCreate
            text: root.createLabel
            iconName: "add"
            onClicked: vm.openCreate()
        }
    ]

    ProcurementModel {
        id: vm
        objectName: root.kind + "Model"
        kind: root.kind
        store: Shell.shop.store
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.space12

        BodyText {
            objectName: "screenNote"
            visible: root.note.length > 0
            text: root.note
            color: Theme.textMuted
            Layout.fillWidth: true
        }

        PageDataTable {
            objectName: root.kind + "Table"
            Layout.fillWidth: true
            Layout.fillHeight: true
            title: vm.tableTitle
            filename: vm.exportStem
            server: vm.list
            rowKey: "id"
            empty: vm.emptyText
            columns: vm.columns
            onActionTriggered: (action, row) => vm.act(action, row)
        }
    }

    FormModal {
        id: modal
        objectName: root.kind + "Dialog"
        title: root.dialogTitle
        description: root.dialogDescription
        submitLabel: root.submitLabel
        busyLabel: root.submitLabel
        show: vm.dialogOpen
        busy: vm.busy
        submitDisabled: vm.submitDisabled
        onSubmitRequested: vm.submit()
        onCloseRequested: vm.closeCreate()
    }

    ConfirmModal {
        objectName: "suspendSupplierDialog"
        show: vm.confirmOpen
        state: "pending"
        confirmLoading: vm.confirmBusy
        messages: vm.confirmMessages
        onOkRequested: vm.confirm()
        onCloseRequested: vm.closeConfirm()
    }
}
