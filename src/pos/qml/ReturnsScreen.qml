pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// Goods taken back against a sale: its receipt number typed or scanned, the
// lines with what is still returnable, why, and how the money goes back.
// Every rule lives in ReturnsModel; this lays it out.
ScreenFrame {
    id: root
    objectName: "returnsScreen"

    title: qsTr("Returns")
    error: returns.errorText

    ReturnsModel {
        id: returns
        objectName: "returnsModel"
        store: Shell.shop.store
        onSaleFound: Qt.callLater(root.focusFirstLine)
        onCreditNoteSaved: {
            numberField.text = ""
            numberField.forceActiveFocus()
        }
    }

    function focusFirstLine() {
        const first = lines.itemAtIndex(0)
        if (first)
            first.forceActiveFocus()
    }

    // A sale chosen on the Sales list comes with its number.
    Component.onCompleted: {
        const sale = Shell.router.query.sale
        if (sale && String(sale).length > 0) {
            numberField.text = String(sale)
            returns.find(numberField.text)
        }
        Qt.callLater(() => numberField.forceActiveFocus())
    }

    Flickable {
        id: page
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: page.width
            spacing: Theme.space16

            RowLayout {
                spacing: Theme.space8
                Layout.fillWidth: true
                AppTextField {
                    id: numberField
                    objectName: "returnsNumberField"
                    leadingIcon: "qr_code_scanner"
                    placeholderText: qsTr("Receipt number: type or scan it")
                    Layout.fillWidth: true
                    Layout.maximumWidth: 480
                    onAccepted: returns.find(text)
                }
                AppButton {
                    objectName: "returnsFindButton"
                    text: qsTr("Find")
                    variant: "outline"
                    enabled: numberField.text.trim().length > 0 && !returns.busy
                    onClicked: returns.find(numberField.text)
                }
            }

            RowLayout {
                visible: returns.notAllowedText.length > 0
                spacing: Theme.space12
                Layout.fillWidth: true
                Text {
                    objectName: "returnsNotAllowed"
                    text: returns.notAllowedText
                    color: Theme.error
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                // On a till taken over by PIN a manager may let this one refund through.
                AppButton {
                    objectName: "returnsAskManager"
                    visible: returns.needsApproval && CashierOnDuty.onDuty
                    text: qsTr("Ask a manager")
                    iconName: "verified_user"
                    variant: "outline"
                    onClicked: refundApproval.open()
                }
            }

            ManagerApproval {
                id: refundApproval
                permission: "refundSale"
                details: ({ what: "refund", receipt: returns.saleTitle })
                what: qsTr("A refund on %1").arg(returns.saleTitle)
                onApproved: returns.approveOnce()
            }

            Text {
                objectName: "returnsDone"
                visible: returns.doneText.length > 0
                text: returns.doneText
                color: Theme.success
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySize
                font.weight: Font.Medium
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }

            Card {
                visible: returns.hasSale
                padding: Theme.space16
                Layout.fillWidth: true
                implicitHeight: saleColumn.implicitHeight + 2 * Theme.space16

                ColumnLayout {
                    id: saleColumn
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: Theme.space16
                    spacing: Theme.space12

                    Heading {
                        objectName: "returnsSaleTitle"
                        text: returns.saleTitle
                        Layout.fillWidth: true
                    }
                    SmallText {
                        text: returns.saleDetail
                        Layout.fillWidth: true
                    }
                    SmallText {
                        visible: returns.nothingLeft
                        text: qsTr("Everything on this receipt was given back already.")
                        Layout.fillWidth: true
                    }

                    ListView {
                        id: lines
                        objectName: "returnsLines"
                        model: returns
                        interactive: false
                        spacing: Theme.space8
                        Layout.fillWidth: true
                        implicitHeight: contentHeight
                        keyNavigationEnabled: false

                        delegate: FocusScope {
                            id: lineRow
                            required property int index
                            required property string name
                            required property string soldText
                            required property string returnableText
                            required property bool returnable
                            required property string quantity
                            required property bool restock
                            required property string amountText
                            required property string lineError

                            width: ListView.view.width
                            implicitHeight: lineColumn.implicitHeight

                            ColumnLayout {
                                id: lineColumn
                                width: parent.width
                                spacing: Theme.space4

                                RowLayout {
                                    spacing: Theme.space12
                                    Layout.fillWidth: true
                                    ColumnLayout {
                                        spacing: 0
                                        Layout.fillWidth: true
                                        BodyText {
                                            text: lineRow.name
                                            font.weight: Font.Medium
                                            Layout.fillWidth: true
                                        }
                                        SmallText {
                                            text: lineRow.soldText + " · " + lineRow.returnableText
                                            Layout.fillWidth: true
                                        }
                                    }
                                    AppTextField {
                                        objectName: "returnQuantity" + lineRow.index
                                        focus: true
                                        enabled: lineRow.returnable
                                        placeholderText: "0"
                                        text: lineRow.quantity
                                        hasError: lineRow.lineError.length > 0
                                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                                        horizontalAlignment: TextInput.AlignRight
                                        Layout.preferredWidth: 96
                                        Accessible.name: qsTr("How many of %1 come back").arg(lineRow.name)
                                        onTextEdited: returns.setQuantity(lineRow.index, text)
                                    }
                                    AppCheckBox {
                                        objectName: "returnRestock" + lineRow.index
                                        enabled: lineRow.returnable
                                        text: qsTr("Return to stock")
                                        checked: lineRow.restock
                                        onToggled: returns.setRestock(lineRow.index, checked)
                                    }
                                    BodyText {
                                        text: lineRow.amountText
                                        font.weight: Font.DemiBold
                                        horizontalAlignment: Text.AlignRight
                                        Layout.preferredWidth: 120
                                    }
                                }
                                SmallText {
                                    visible: lineRow.lineError.length > 0
                                    text: lineRow.lineError
                                    color: Theme.error
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }

                    Separator { Layout.fillWidth: true }

                    Heading {
                        text: qsTr("Reason")
                        level: "section"
                    }
                    Flow {
                        spacing: Theme.space8
                        Layout.fillWidth: true
                        Repeater {
                            model: returns.reasons
                            delegate: ChoiceChip {
                                required property var modelData
                                objectName: "reason:" + modelData.value
                                text: modelData.label
                                chosen: returns.reason === modelData.value
                                onClicked: returns.reason = modelData.value
                            }
                        }
                    }
                    AppTextField {
                        objectName: "returnsReasonText"
                        visible: returns.otherReason
                        placeholderText: qsTr("Why, in a few words")
                        text: returns.reasonText
                        Layout.fillWidth: true
                        onTextEdited: returns.reasonText = text
                    }

                    Heading {
                        text: qsTr("Pay back")
                        level: "section"
                    }
                    RowLayout {
                        spacing: Theme.space12
                        Layout.fillWidth: true
                        SegmentedControl {
                            objectName: "returnsMethods"
                            prefix: "payBack"
                            options: returns.methods
                            current: returns.method
                            onActivated: value => returns.method = value
                        }
                        AppCheckBox {
                            objectName: "returnsAnyMethod"
                            visible: returns.canChooseAnyMethod
                            text: qsTr("Another way than the sale's")
                            checked: returns.anyMethod
                            onToggled: returns.anyMethod = checked
                        }
                        Item { Layout.fillWidth: true }
                    }
                    AppTextField {
                        objectName: "returnsMpesaCode"
                        visible: returns.needsCode
                        placeholderText: qsTr("M-Pesa code of the money sent back")
                        text: returns.mpesaCode
                        Layout.fillWidth: true
                        Layout.maximumWidth: 320
                        onTextEdited: returns.mpesaCode = text
                    }

                    RowLayout {
                        spacing: Theme.space12
                        Layout.fillWidth: true
                        SmallText {
                            objectName: "returnsProblem"
                            text: returns.problem.length > 0 ? returns.problem : returns.summaryText
                            color: returns.problem.length > 0 ? Theme.textMuted : Theme.text
                            Layout.fillWidth: true
                        }
                        AppButton {
                            objectName: "payBackButton"
                            text: qsTr("Pay back %1").arg(returns.totalText)
                            iconName: "undo"
                            busy: returns.busy
                            enabled: returns.canSubmit
                            onClicked: returns.payBack()
                        }
                    }
                }
            }
        }
    }
}
