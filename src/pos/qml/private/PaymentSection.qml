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
