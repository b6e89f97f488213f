import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// Confirms the void of a sale with its reason. A member on duty without the
// right asks a manager first; the void itself waits for "Void sale".
AppDialog {
    id: dialog

    required property SaleVoid voiding

    objectName: "voidSaleDialog"
    title: dialog.voiding.title
    subtitle: dialog.voiding.detail
    preferredWidth: 520
    closePolicy: dialog.voiding.busy ? T.Popup.NoAutoClose : T.Popup.CloseOnEscape
    readonly property bool shown: dialog.voiding.open
    onShownChanged: shown ? open() : close()
    onClosed: dialog.voiding.cancel()
    onAboutToShow: reasonField.forceActiveFocus()

    ColumnLayout {
        width: dialog.availableWidth
        spacing: Theme.space12

        FormField {
            label: qsTr("Reason")
            error: dialog.voiding.error
            Layout.fillWidth: true
            AppTextField {
                id: reasonField
                objectName: "voidSaleReason"
                placeholderText: qsTr("Why is this sale voided?")
                text: dialog.voiding.reason
                hasError: dialog.voiding.error.length > 0
                onTextEdited: dialog.voiding.reason = text
                onAccepted: dialog.voiding.confirm()
            }
        }

        RowLayout {
            visible: dialog.voiding.notAllowedText.length > 0
            spacing: Theme.space12
            Layout.fillWidth: true
            SmallText {
                objectName: "voidSaleNotAllowed"
                text: dialog.voiding.notAllowedText
                color: Theme.error
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            // On a till taken over by PIN a manager may let this one void through.
            AppButton {
                objectName: "voidSaleAskManager"
                visible: dialog.voiding.needsApproval && CashierOnDuty.onDuty
                text: qsTr("Ask a manager")
                iconName: "verified_user"
                variant: "outline"
                onClicked: approval.open()
            }
        }
    }

    ManagerApproval {
        id: approval
        objectName: "voidApproval"
        permission: "voidSale"
        details: dialog.voiding.approvalDetails
        what: dialog.voiding.title
        onApproved: {
            dialog.voiding.approveOnce()
            reasonField.forceActiveFocus()
        }
    }

    buttons: [
        AppButton {
            objectName: "voidSaleCancel"
            variant: "ghost"
            text: qsTr("Cancel")
            enabled: !dialog.voiding.busy
            onClicked: dialog.close()
        },
        AppButton {
            objectName: "voidSaleConfirm"
            variant: "danger"
            iconName: "block"
            text: qsTr("Void sale")
            busy: dialog.voiding.busy
            enabled: dialog.voiding.allowed
            onClicked: dialog.voiding.confirm()
        }
    ]
}
