pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// A discount on the current line or the cart, or the line's own price: the
// number takes the keyboard at once, "%" makes it a percent, Enter applies,
// Escape leaves, Tab goes on to the reason.
FormModal {
    id: dialog

    required property DiscountForm form

    title: form.title
    description: form.description
    preferredWidth: 440
    show: form.isOpen
    // Refused by role on a till taken over by PIN: Enter asks a manager.
    readonly property bool askManager: form.needsApproval && CashierOnDuty.onDuty
    submitDisabled: !form.canSubmit && !askManager
    hideSubmit: !form.allowed && !askManager
    submitLabel: askManager ? qsTr("Ask a manager") : qsTr("Apply")
    cancelLabel: form.allowed ? qsTr("Cancel") : qsTr("Close")
    onCloseRequested: form.dismiss()
    onSubmitRequested: askManager ? approval.open() : form.submit()
    // Before the opening animation, so that what the cashier types at once
    // goes in; what the line has already is selected, to be typed over.
    onAboutToShow: {
        if (form.allowed) {
            value.forceActiveFocus()
            value.selectAll()
        }
    }
    // Never selected again here: the first keys may be in already.
    onOpened: if (form.allowed && !value.activeFocus) value.forceActiveFocus()

    ColumnLayout {
        objectName: "discountBody"
        spacing: Theme.space16
        Layout.fillWidth: true

        RowLayout {
            visible: dialog.form.allowed
            spacing: Theme.space12
            Layout.fillWidth: true

            FormField {
                label: dialog.form.valueLabel
                help: dialog.form.valueHelp
                Layout.fillWidth: true
                AppTextField {
                    id: value
                    objectName: "discountValueField"
                    focus: true
                    size: Theme.tillControlHeight
                    prefixText: dialog.form.percent ? "%" : "KES"
                    placeholderText: dialog.form.placeholder
                    Accessible.name: dialog.form.valueLabel
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    text: dialog.form.value
                    onTextEdited: dialog.form.value = text
                    // The reason next: "%" already switches to a percent.
                    KeyNavigation.tab: reason
                }
            }

            SegmentedControl {
                id: kind
                objectName: "discountKind"
                visible: dialog.form.percentAllowed
                prefix: "discountKind"
                size: Theme.tillControlHeight
                options: [{ label: qsTr("KES"), value: false }, { label: qsTr("%"), value: true }]
                current: dialog.form.percent
                onActivated: (chosen) => {
                    dialog.form.percent = chosen
                    value.forceActiveFocus()
                }
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 26
            }
        }

        FormField {
            visible: dialog.form.allowed
            label: qsTr("Reason (optional)")
            Layout.fillWidth: true
            AppTextField {
                id: reason
                objectName: "discountReasonField"
                placeholderText: qsTr("e.g. Damaged packet")
                Accessible.name: qsTr("Reason (optional)")
                maximumLength: 120
                KeyNavigation.backtab: value
                text: dialog.form.reason
                onTextEdited: dialog.form.reason = text
            }
        }

        BodyText {
            objectName: "discountPreview"
            visible: text.length > 0
            text: dialog.form.previewText
            font.weight: Font.DemiBold
            color: Theme.textStrong
            Layout.fillWidth: true
        }

        ScreenError {
            objectName: "discountError"
            text: dialog.form.error
            Layout.fillWidth: true
        }
    }

    ManagerApproval {
        id: approval
        objectName: "discountApproval"
        permission: dialog.form.approvalPermission
        details: dialog.form.approvalDetails
        what: dialog.form.title
        // Approved with the amount typed: applied at once; else the amount next.
        onApproved: {
            dialog.form.approveOnce()
            if (dialog.form.canSubmit && dialog.form.value.length > 0)
                dialog.form.submit()
        }
        onClosed: if (dialog.form.isOpen) value.forceActiveFocus()
    }
}
