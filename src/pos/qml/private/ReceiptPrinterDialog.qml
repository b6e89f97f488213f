pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Pos

// Where this till prints: a system printer, or a
// receipt printer reached directly, with its width and the cash drawer.
AppDialog {
    id: dialog

    title: qsTr("Receipt printer")
    subtitle: qsTr("Kept on this terminal")
    preferredWidth: 520

    ReceiptPrinterForm {
        id: form
        objectName: "receiptPrinterForm"
    }

    // A row of choices, the chosen one filled.
    component Choices: RowLayout {
        id: choices
        property var options: []
        property string current
        property string namePrefix
        signal chosen(string value)
        spacing: Theme.space8
        Repeater {
            model: choices.options
            delegate: AppButton {
                required property var modelData
                objectName: choices.namePrefix + modelData.value
                text: modelData.text
                size: Theme.controlHeightSmall
                variant: choices.current === modelData.value ? "primary" : "outline"
                onClicked: choices.chosen(modelData.value)
            }
        }
    }

    ColumnLayout {
        objectName: "receiptPrinterBody"
        width: dialog.availableWidth
        spacing: Theme.space16

        Choices {
            namePrefix: "printerMode-"
            options: [{ value: "system", text: qsTr("System printer") }, { value: "receipt", text: qsTr("Receipt printer") }]
            current: form.mode
            onChosen: value => form.mode = value
        }

        // Which system printer: printed straight to it, no dialog, unless asked every time.
        ColumnLayout {
            visible: !form.receiptMode
            spacing: Theme.space8
            Layout.fillWidth: true
            SmallText {
                text: qsTr("Print on")
                color: Theme.textMuted
            }
            Flow {
                spacing: Theme.space8
                Layout.fillWidth: true
                Repeater {
                    model: form.systemPrinters
                    delegate: AppButton {
                        required property var modelData
                        required property int index
                        objectName: "systemPrinter-" + index
                        text: modelData.text
                        size: Theme.controlHeightSmall
                        variant: form.systemPrinter === modelData.value ? "primary" : "outline"
                        onClicked: form.systemPrinter = modelData.value
                    }
                }
            }
            SmallText {
                text: form.systemPrinterNote
                color: Theme.textMuted
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }

        ColumnLayout {
            visible: form.receiptMode
            spacing: Theme.space16
            Layout.fillWidth: true

            Choices {
                namePrefix: "printerConnection-"
                options: [{ value: "network", text: qsTr("Network") }, { value: "device", text: qsTr("USB device") },
                          { value: "serial", text: qsTr("Serial port") }]
                current: form.connection
                onChosen: value => form.connection = value
            }

            RowLayout {
                visible: form.link === ReceiptPrinterForm.NetworkLink
                spacing: Theme.space12
                Layout.fillWidth: true
                FormField {
                    label: qsTr("Host")
                    Layout.fillWidth: true
                    AppTextField {
                        objectName: "printerHost"
                        text: form.host
                        placeholderText: "192.168.1.50"
                        onTextEdited: form.host = text
                    }
                }
                FormField {
                    label: qsTr("Port")
                    error: form.portError
                    Layout.fillWidth: false
                    Layout.preferredWidth: 110
                    AppTextField {
                        objectName: "printerPort"
                        text: form.port
                        hasError: form.portError.length > 0
                        inputMethodHints: Qt.ImhDigitsOnly
                        onTextEdited: form.port = text
                    }
                }
            }

            FormField {
                visible: form.link === ReceiptPrinterForm.DeviceLink
                label: qsTr("Device")
                help: qsTr("The printer's device file, such as /dev/usb/lp0")
                Layout.fillWidth: true
                AppTextField {
                    objectName: "printerDevice"
                    text: form.device
                    placeholderText: "/dev/usb/lp0"
                    onTextEdited: form.device = text
                }
            }

            RowLayout {
                visible: form.link === ReceiptPrinterForm.SerialLink
                spacing: Theme.space12
                Layout.fillWidth: true
                FormField {
                    label: qsTr("Serial port")
                    Layout.fillWidth: true
                    AppTextField {
                        objectName: "printerSerialPort"
                        text: form.serialPort
                        placeholderText: "COM3"
                        onTextEdited: form.serialPort = text
                    }
                }
                FormField {
                    label: qsTr("Baud rate")
                    Layout.fillWidth: false
                    Layout.preferredWidth: 130
                    AppTextField {
                        objectName: "printerBaudRate"
                        text: form.baudRate
                        inputMethodHints: Qt.ImhDigitsOnly
                        onTextEdited: form.baudRate = text
                    }
                }
            }

            FormField {
                label: qsTr("Characters per line")
                Layout.fillWidth: true
                // The field takes the width; the two choices keep theirs.
                Item {
                    implicitHeight: columnChoices.implicitHeight
                    Choices {
                        id: columnChoices
                        anchors.left: parent.left
                        namePrefix: "printerColumns-"
                        options: [{ value: "48", text: "48" }, { value: "42", text: "42" }]
                        current: String(form.columns)
                        onChosen: value => form.columns = Number(value)
                    }
                }
            }

            AppCheckBox {
                objectName: "printerDrawer"
                text: qsTr("Open the cash drawer on cash sales")
                checked: form.openDrawer
                onToggled: form.openDrawer = checked
                Layout.fillWidth: true
            }

            RowLayout {
                spacing: Theme.space12
                Layout.fillWidth: true
                AppButton {
                    objectName: "printTestPageButton"
                    text: qsTr("Print test page")
                    iconName: "print"
                    variant: "outline"
                    busy: form.testing
                    onClicked: form.printTestPage()
                }
                SmallText {
                    objectName: "printTestMessage"
                    text: form.testMessage
                    color: form.testFailed ? Theme.error : Theme.success
                    Layout.fillWidth: true
                }
            }
        }

        // The receipt's own language, whatever the screen's: each name in its own words.
        FormField {
            label: qsTr("Receipt language")
            Layout.fillWidth: true
            Item {
                implicitHeight: languageChoices.implicitHeight
                Choices {
                    id: languageChoices
                    anchors.left: parent.left
                    namePrefix: "receiptLanguage-"
                    options: [{ value: "en", text: qsTr("English") }, { value: "sw", text: qsTr("Kiswahili") }]
                    current: form.receiptLanguage
                    onChosen: value => form.receiptLanguage = value
                }
            }
        }

        Separator {}

        // How the till tells the scanner from a person.
        FormField {
            label: qsTr("Barcode scanner: most milliseconds between its keys")
            Layout.fillWidth: true
            AppTextField {
                objectName: "scanGapField"
                text: form.scanGap
                inputMethodHints: Qt.ImhDigitsOnly
                validator: IntValidator { bottom: 0; top: 1000 }
                onTextEdited: form.scanGap = text
            }
        }
        SmallText {
            text: qsTr("Faster keys ending in Enter are a scan, looked up wherever the cursor is. 0 turns this off.")
            color: Theme.textMuted
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    buttons: AppButton {
        objectName: "receiptPrinterDone"
        text: qsTr("Done")
        onClicked: dialog.close()
    }
}
