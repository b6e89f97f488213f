pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// The payment rows: method and amount per row, "Add payment method", the
// split's pill and the short warning.
ColumnLayout {
    id: root

    required property TillModel till
    readonly property PaymentRows rows: till.payments
    // The row Ctrl+M asks for, which shows its key.
    readonly property int firstMpesaRow: rows.firstMpesaRow

    spacing: Theme.space8

    // A field took the keyboard: the cart scrolls it into sight.
    signal revealRequested(Item item)

    RowLayout {
        spacing: Theme.space8
        Layout.fillWidth: true
        Heading {
            objectName: "paymentTitle"
            text: root.rows.title
            wrapMode: Text.NoWrap
        }
        Item { Layout.fillWidth: true }
        Pill {
            objectName: "paymentPill"
            visible: root.rows.pillText.length > 0
            text: root.rows.pillText
            tone: root.rows.pillTone
            size: Theme.pillHeightLarge
        }
    }

    // A plain column: the rows come and go under it.
    Column {
        spacing: Theme.space12
        Layout.fillWidth: true

        Repeater {
            model: root.rows
            delegate: ColumnLayout {
                id: paymentRow
                required property int index
                required property string method
                required property string amount
                required property string label
                required property string switchLabel
                required property string amountLabel
                required property string removeLabel
                required property string placeholder
                required property string reference
                required property string referenceError
                required property string referenceWarning
                required property bool takesReference
                required property string requestState
                required property string requestText
                required property int requestTone
                required property string countdown
                required property bool locked
                required property bool verified
                required property string amountWarning
                required property bool picked
                required property bool codeLocked
                readonly property bool asking: requestState === "waiting" || requestState === "sending"

                spacing: Theme.space4
                width: parent.width

                RowLayout {
                    visible: root.rows.count > 1
                    spacing: Theme.space8
                    Layout.fillWidth: true
                    Text {
                        text: paymentRow.label
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.labelSize
                        font.weight: Font.Medium
                        color: Theme.textMuted
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                    }
                    IconButton {
                        iconName: "close"
                        label: paymentRow.removeLabel
                        size: Theme.controlHeightTiny
                        focusPolicy: Qt.TabFocus
                        enabled: !paymentRow.locked || paymentRow.picked
                        onClicked: root.rows.removeRow(paymentRow.index)
                    }
                }

                // Method and amount side by side when the amount's hint fits
                // beside the switch, else the amount under it.
                GridLayout {
                    id: entry
                    readonly property bool sideBySide: width >= switchBox.naturalWidth + Theme.space8 + 260
                    columns: sideBySide ? 2 : 1
                    columnSpacing: Theme.space8
                    rowSpacing: Theme.space8
                    Layout.fillWidth: true

                    Rectangle {
                        id: switchBox
                        objectName: "methodSwitch" + paymentRow.index
                        // The options' own widths: stacked, they stretch.
                        readonly property real naturalWidth: options.count === 2 && options.itemAt(1)
                                                             ? options.itemAt(0).implicitWidth + options.itemAt(1).implicitWidth + switchRow.spacing + 8
                                                             : 0
                        implicitWidth: naturalWidth
                        implicitHeight: Theme.touchHeight
                        radius: Theme.radiusControl
                        color: Theme.surfaceMuted
                        Layout.fillWidth: !entry.sideBySide
                        Accessible.role: Accessible.Grouping
                        Accessible.name: paymentRow.switchLabel
                        Row {
                            id: switchRow
                            anchors.centerIn: parent
                            spacing: 2
                            Repeater {
                                id: options
                                model: [{ value: "cash", text: qsTr("Cash"), key: root.till.keyHints.cash }, { value: "mpesa", text: qsTr("M-Pesa"), key: root.till.keyHints.mpesa }]
                                delegate: ChoiceChip {
                                    id: option
                                    required property var modelData
                                    objectName: "method-" + modelData.value + paymentRow.index
                                    text: modelData.text
                                    chosen: paymentRow.method === modelData.value
                                    variant: "raised"
                                    outlined: false
                                    radius: Theme.radiusSmall
                                    leftPadding: Theme.space12
                                    rightPadding: Theme.space12
                                    // Stacked, the two halves share the width.
                                    width: entry.sideBySide ? implicitWidth
                                                            : Math.max(implicitWidth, (switchBox.width - 8 - switchRow.spacing) / 2)
                                    focusPolicy: Qt.TabFocus
                                    enabled: !paymentRow.locked
                                    onClicked: root.rows.setMethod(paymentRow.index, modelData.value)
                                    KeyHint {
                                        visible: paymentRow.index === 0
                                        text: option.modelData.key
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                }
                            }
                        }
                    }

                    AppTextField {
                        objectName: "amountField" + paymentRow.index
                        size: Theme.touchHeight
                        prefixText: "KES"
                        placeholderText: paymentRow.placeholder
                        Accessible.name: paymentRow.amountLabel
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        text: paymentRow.amount
                        readOnly: paymentRow.locked
                        onTextEdited: root.rows.setAmount(paymentRow.index, text)
                        onActiveFocusChanged: if (activeFocus) root.revealRequested(this)
                        Layout.fillWidth: true
                        implicitWidth: 120
                    }
                }

                // The customer's confirmation code, kept to match payments later.
                FormField {
                    visible: paymentRow.takesReference
                    error: paymentRow.referenceError
                    help: paymentRow.referenceWarning
                    Layout.fillWidth: true
                    AppTextField {
                        objectName: "mpesaCodeField" + paymentRow.index
                        readOnly: paymentRow.codeLocked
                        size: Theme.controlHeight
                        placeholderText: qsTr("M-Pesa code (optional)")
                        Accessible.name: qsTr("M-Pesa code for payment method %1").arg(paymentRow.index + 1)
                        hasError: paymentRow.referenceError.length > 0
                        font.capitalization: Font.AllUppercase
                        inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
                        maximumLength: 12
                        text: paymentRow.reference
                        onTextEdited: root.rows.setReference(paymentRow.index, text)
                        onActiveFocusChanged: if (activeFocus) root.revealRequested(this)
                    }
                }

                // The code is one M-Pesa paid the shop; the amount it says, when the row's differs.
                RowLayout {
                    objectName: "mpesaVerified" + paymentRow.index
                    visible: paymentRow.takesReference && paymentRow.verified
                    spacing: Theme.space4
                    Layout.fillWidth: true
                    Icon {
                        name: "check_circle"
                        size: 16
                        color: Theme.toneInks[Tone.Success]
                        Accessible.ignored: true
                    }
                    Text {
                        text: qsTr("Verified")
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.smallSize
                        font.weight: Font.Medium
                        color: Theme.toneInks[Tone.Success]
                    }
                    Text {
                        objectName: "mpesaAmountWarning" + paymentRow.index
                        visible: text.length > 0
                        text: paymentRow.amountWarning
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.smallSize
                        color: Theme.toneInks[Tone.Warning]
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        Layout.fillWidth: true
                    }
                    Item { Layout.fillWidth: !paymentRow.amountWarning.length }
                    AppButton {
                        objectName: "mpesaRelease" + paymentRow.index
                        visible: paymentRow.picked
                        variant: "ghost"
                        text: qsTr("Not this payment")
                        size: Theme.controlHeightTiny
                        focusPolicy: Qt.TabFocus
                        onClicked: root.till.mpesa.release(paymentRow.index)
                    }
                }

                // How a request to the customer's phone stands.
                Rectangle {
                    objectName: "mpesaRequestState" + paymentRow.index
                    visible: paymentRow.takesReference && paymentRow.requestText.length > 0
                    radius: Theme.radiusControl
                    color: Theme.toneWashes[paymentRow.requestTone]
                    implicitHeight: stateRow.implicitHeight + 2 * Theme.space8
                    Layout.fillWidth: true
                    RowLayout {
                        id: stateRow
                        anchors.fill: parent
                        anchors.margins: Theme.space8
                        spacing: Theme.space8
                        Spinner {
                            visible: paymentRow.asking
                            size: 16
                        }
                        Text {
                            objectName: "mpesaRequestText" + paymentRow.index
                            text: paymentRow.requestText
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.smallSize
                            color: Theme.toneInks[paymentRow.requestTone]
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            Layout.fillWidth: true
                        }
                        Text {
                            objectName: "mpesaCountdown" + paymentRow.index
                            visible: paymentRow.countdown.length > 0
                            text: paymentRow.countdown
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.labelSize
                            font.weight: Font.DemiBold
                            color: Theme.toneInks[paymentRow.requestTone]
                        }
                        AppButton {
                            objectName: "mpesaCancel" + paymentRow.index
                            visible: paymentRow.asking
                            variant: "outline"
                            text: qsTr("Cancel")
                            size: Theme.controlHeightTiny
                            focusPolicy: Qt.TabFocus
                            onClicked: root.till.mpesa.cancelRequest(paymentRow.index)
                        }
                        AppButton {
                            objectName: "mpesaCheckAgain" + paymentRow.index
                            visible: paymentRow.requestState === "no_answer"
                            variant: "outline"
                            text: qsTr("Check again")
                            size: Theme.controlHeightTiny
                            focusPolicy: Qt.TabFocus
                            onClicked: root.till.mpesa.checkAgain(paymentRow.index)
                        }
                    }
                }

                // Asking the customer's phone, or taking a payment already made to the shop.
                RowLayout {
                    visible: paymentRow.takesReference && !paymentRow.locked && !paymentRow.asking && !paymentRow.verified
                    spacing: Theme.space8
                    Layout.fillWidth: true
                    AppButton {
                        objectName: "requestPaymentButton" + paymentRow.index
                        variant: "outline"
                        iconName: "phone_iphone"
                        text: qsTr("Request payment")
                        size: Theme.controlHeight
                        focusPolicy: Qt.TabFocus
                        onClicked: root.till.requestMpesa(paymentRow.index)
                        Layout.fillWidth: true
                        KeyHint {
                            visible: paymentRow.index === root.firstMpesaRow
                            text: root.till.keyHints.requestMpesa
                            anchors.right: parent.right
                            anchors.rightMargin: Theme.space8
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    IconButton {
                        objectName: "mpesaPaymentsButton" + paymentRow.index
                        iconName: "receipt_long"
                        label: qsTr("Payments to the shop")
                        size: Theme.controlHeight
                        focusPolicy: Qt.TabFocus
                        onClicked: root.till.pickMpesaPayment(paymentRow.index)
                    }
                }
            }
        }
    }

    AppButton {
        objectName: "addPaymentButton"
        variant: "ghost"
        iconName: "add"
        text: qsTr("Add payment method")
        size: Theme.controlHeight
        focusPolicy: Qt.TabFocus
        onClicked: root.rows.addRow()
        Layout.fillWidth: true
        KeyHint {
            text: root.till.keyHints.addPayment
            anchors.right: parent.right
            anchors.rightMargin: Theme.space12
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Text {
        objectName: "splitWarning"
        visible: text.length > 0
        text: root.rows.warning
        font.family: Theme.fontFamily
        font.pixelSize: Theme.smallSize
        color: Theme.toneInks[Tone.Warning]
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        Layout.fillWidth: true
    }
}
