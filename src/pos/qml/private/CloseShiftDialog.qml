pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// Counting the drawer at the end of a shift: the server's figures, the cash
// counted with its difference, then the closed shift.
FormModal {
    id: dialog

    required property CloseShiftForm form

    // The day so far, while counting; closing the day once the shift is closed.
    signal xReportRequested(var cash)
    signal closeDayRequested(var cash)

    title: form.title
    description: form.description
    preferredWidth: 480
    show: form.isOpen
    busy: form.closing
    submitDisabled: !form.canSubmit
    hideSubmit: form.closed
    submitLabel: qsTr("Close shift")
    busyLabel: qsTr("Closing…")
    cancelLabel: form.cancelText
    // Cancel, Done, Escape or the close control: the form decides what
    // leaving means.
    onCloseRequested: form.dismiss()
    onSubmitRequested: form.submit()
    onOpened: if (counting) counted.forceActiveFocus()

    // The counted cash takes the keyboard once there are figures to count against.
    readonly property bool counting: form.hasFigures && !form.closed
    onCountingChanged: if (counting) Qt.callLater(() => counted.forceActiveFocus())

    ColumnLayout {
        objectName: "closeShiftBody"
        spacing: Theme.space16
        Layout.fillWidth: true

        Rectangle {
            visible: dialog.form.summary.length > 0
            radius: Theme.radiusControl
            color: Theme.surfaceMuted
            implicitHeight: summary.implicitHeight + Theme.space16 * 2
            Layout.fillWidth: true

            Column {
                id: summary
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: Theme.space16
                spacing: 6
                Repeater {
                    model: dialog.form.summary
                    delegate: Item {
                        id: line
                        required property var modelData
                        required property int index
                        width: summary.width
                        implicitHeight: modelData.separator ? 9 : Math.max(labelText.implicitHeight, amountText.implicitHeight)

                        Rectangle {
                            visible: line.modelData.separator === true
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                            height: 1
                            color: "transparent"
                            Row {
                                spacing: 4
                                Repeater {
                                    model: Math.max(0, Math.ceil(line.width / 8))
                                    Rectangle {
                                        width: 4
                                        height: 1
                                        color: Theme.grey400
                                    }
                                }
                            }
                        }
                        Text {
                            id: labelText
                            objectName: "summaryLabel" + line.index
                            visible: !line.modelData.separator
                            text: line.modelData.label || ""
                            anchors.left: parent.left
                            anchors.leftMargin: line.modelData.indent ? Theme.space16 : 0
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodySize
                            font.weight: line.modelData.bold ? Font.DemiBold : Font.Normal
                            color: line.modelData.indent ? Theme.textMuted : Theme.textStrong
                        }
                        Text {
                            id: amountText
                            objectName: "summaryAmount" + line.index
                            visible: !line.modelData.separator
                            text: line.modelData.amount || ""
                            anchors.right: parent.right
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodySize
                            font.weight: line.modelData.bold ? Font.DemiBold : Font.Normal
                            color: line.modelData.indent ? Theme.textMuted : Theme.textStrong
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "closeShiftCartWarning"
            visible: dialog.form.cartWarningVisible
            radius: Theme.radiusControl
            color: Theme.alpha(Theme.warning, 0.12)
            implicitHeight: warningText.implicitHeight + Theme.space12 * 2
            Layout.fillWidth: true
            RowLayout {
                anchors.fill: parent
                anchors.margins: Theme.space12
                spacing: Theme.space8
                Icon {
                    name: "warning_amber"
                    size: Theme.iconSize
                    color: Theme.warning
                    Layout.alignment: Qt.AlignTop
                }
                BodyText {
                    id: warningText
                    text: qsTr("The cart has items that haven't been charged. They won't be part of this shift.")
                    Layout.fillWidth: true
                }
            }
        }

        RowLayout {
            objectName: "closeShiftHeld"
            visible: dialog.form.heldChoiceVisible
            spacing: Theme.space12
            Layout.fillWidth: true
            SmallText {
                text: dialog.form.heldText
                color: Theme.text
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            SegmentedControl {
                objectName: "closeShiftHeldChoice"
                prefix: "closeShiftHeld"
                size: Theme.controlHeightSmall
                options: [{ "label": qsTr("Keep them held"), "value": 0 }, { "label": qsTr("Discard them"), "value": 1 }]
                current: dialog.form.heldChoice
                onActivated: (value) => dialog.form.heldChoice = value
            }
        }

        FormField {
            visible: dialog.form.hasFigures && !dialog.form.closed
            label: qsTr("Cash counted")
            help: qsTr("Count every note and coin in the drawer.")
            Layout.fillWidth: true
            AppTextField {
                id: counted
                objectName: "countedCashField"
                size: Theme.tillControlHeight
                prefixText: "KES"
                placeholderText: "0.00"
                Accessible.name: qsTr("Cash counted")
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: dialog.form.counted
                onTextEdited: dialog.form.counted = text
            }
        }

        FormField {
            visible: dialog.form.hasFigures && !dialog.form.closed
            label: qsTr("Note (optional)")
            Layout.fillWidth: true
            NoteArea {
                id: note
                objectName: "closingNoteField"
                placeholderText: qsTr("e.g. Paid KES 200 for airtime from the drawer")
                Accessible.name: qsTr("Note (optional)")
                text: dialog.form.note
                onTextChanged: dialog.form.note = text
            }
        }

        RowLayout {
            visible: dialog.form.differenceText.length > 0
            spacing: Theme.space8
            Layout.fillWidth: true
            readonly property color toneColor: Theme.toneColors[dialog.form.differenceTone]
            Icon {
                name: dialog.form.differenceIcon
                size: 20
                color: parent.toneColor
            }
            Text {
                objectName: "differenceLine"
                text: dialog.form.differenceText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.sectionSize
                font.weight: Font.DemiBold
                color: parent.toneColor
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
            }
        }

        BodyText {
            visible: dialog.form.closed
            text: qsTr("The next cashier opens a new shift with their own opening cash.")
            color: Theme.textMuted
            Layout.fillWidth: true
        }

        BodyText {
            visible: dialog.form.closed
            text: qsTr("After the last shift of the day, close the day to issue its Z report.")
            color: Theme.textMuted
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: Theme.space8
            Layout.fillWidth: true
            AppButton {
                objectName: "closeShiftXReportButton"
                visible: dialog.form.hasFigures && !dialog.form.closed
                variant: "outline"
                iconName: "summarize"
                text: qsTr("X report")
                onClicked: dialog.xReportRequested(dialog.form.cash())
            }
            AppButton {
                objectName: "closeDayButton"
                visible: dialog.form.closed
                iconName: "lock_clock"
                text: qsTr("Close the day")
                onClicked: {
                    const cash = dialog.form.cash()
                    dialog.form.dismiss()
                    dialog.closeDayRequested(cash)
                }
            }
        }

        ScreenError {
            objectName: "closeShiftError"
            text: dialog.form.error
            Layout.fillWidth: true
        }
    }
}
