import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.BackOffice

// Labels for the chosen products: how many of each, what they carry, where
// they go (an A4 sheet, the receipt printer or the label printer), with one
// label drawn as it prints.
FormModal {
    id: root

    required property LabelsModel labels

    objectName: "labelsDialog"
    preferredWidth: 720
    show: labels.printOpen
    title: qsTr("Print labels")
    description: labels.selectionText + " · " + labels.countText
    submitLabel: labels.target === "sheet" ? qsTr("Save PDF") : qsTr("Print")
    busyLabel: qsTr("Printing…")
    busy: labels.busy
    submitDisabled: labels.selectedCount === 0
    onSubmitRequested: labels.print()
    onCloseRequested: labels.closePrint()
    onOpened: copiesField.forceActiveFocus()

    ScreenError {
        objectName: "labelsError"
        text: root.labels.error
        Layout.fillWidth: true
    }

    RowLayout {
        spacing: Theme.space24
        Layout.fillWidth: true

        ColumnLayout {
            spacing: Theme.space16
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop

            FormField {
                label: qsTr("Copies of each")
                Layout.fillWidth: false
                Layout.preferredWidth: 140
                AppTextField {
                    id: copiesField
                    objectName: "labelCopies"
                    text: String(root.labels.copies)
                    inputMethodHints: Qt.ImhDigitsOnly
                    validator: IntValidator { bottom: 1; top: 99 }
                    onTextEdited: if (acceptableInput) root.labels.copies = Number(text)
                    onEditingFinished: text = String(root.labels.copies)
                }
            }

            FormField {
                label: qsTr("On the label")
                Layout.fillWidth: true
                Flow {
                    spacing: Theme.space16
                    Accessible.role: Accessible.Grouping
                    Accessible.name: qsTr("On the label")
                    AppCheckBox {
                        objectName: "labelShowName"
                        text: qsTr("Name")
                        checked: root.labels.showName
                        onToggled: root.labels.showName = checked
                    }
                    AppCheckBox {
                        objectName: "labelShowPrice"
                        text: qsTr("Price")
                        checked: root.labels.showPrice
                        onToggled: root.labels.showPrice = checked
                    }
                    AppCheckBox {
                        objectName: "labelShowBarcode"
                        text: qsTr("Barcode")
                        checked: root.labels.showBarcode
                        onToggled: root.labels.showBarcode = checked
                    }
                }
            }

            FormField {
                label: qsTr("Print to")
                Layout.fillWidth: false
                Layout.preferredWidth: targetChoice.implicitWidth
                SegmentedControl {
                    id: targetChoice
                    objectName: "labelTarget"
                    prefix: "labelTarget"
                    options: [{ "label": qsTr("A4 sheet"), "value": "sheet" },
                              { "label": qsTr("Receipt printer"), "value": "receipt" },
                              { "label": qsTr("Label printer"), "value": "network" }]
                    current: root.labels.target
                    Accessible.name: qsTr("Print to")
                    onActivated: (value) => root.labels.target = value
                }
            }
        }

        ColumnLayout {
            spacing: Theme.space8
            Layout.alignment: Qt.AlignTop
            SmallText {
                text: qsTr("Preview")
                color: Theme.textMuted
            }
            Rectangle {
                implicitWidth: 280
                implicitHeight: 148
                radius: Theme.radiusSmall
                color: "transparent"
                border.width: 1
                border.color: Theme.border
                LabelPreview {
                    objectName: "labelPreview"
                    anchors.fill: parent
                    anchors.margins: 1
                    name: root.labels.previewName
                    price: root.labels.previewPrice
                    barcode: root.labels.previewBarcode
                    showName: root.labels.showName
                    showPrice: root.labels.showPrice
                    showBarcode: root.labels.showBarcode
                    Accessible.role: Accessible.Graphic
                    Accessible.name: qsTr("Label preview")
                }
            }
            SmallText {
                visible: root.labels.target === "receipt"
                text: qsTr("Uses the till's receipt printer settings.")
                color: Theme.textMuted
                Layout.preferredWidth: 280
            }
        }
    }

    ColumnLayout {
        objectName: "labelPrinterSettings"
        visible: root.labels.target === "network"
        spacing: Theme.space16
        Layout.fillWidth: true

        RowLayout {
            spacing: Theme.space12
            Layout.fillWidth: true
            FormField {
                label: qsTr("Label printer address")
                Layout.fillWidth: true
                AppTextField {
                    objectName: "labelPrinterHost"
                    text: root.labels.printerHost
                    placeholderText: "192.168.1.60"
                    onTextEdited: root.labels.printerHost = text
                }
            }
            FormField {
                label: qsTr("Port")
                Layout.fillWidth: false
                Layout.preferredWidth: 110
                AppTextField {
                    objectName: "labelPrinterPort"
                    text: root.labels.printerPort
                    inputMethodHints: Qt.ImhDigitsOnly
                    onTextEdited: root.labels.printerPort = text
                }
            }
        }

        RowLayout {
            spacing: Theme.space12
            Layout.fillWidth: true
            FormField {
                label: qsTr("Language")
                Layout.fillWidth: false
                Layout.preferredWidth: languageChoice.implicitWidth
                SegmentedControl {
                    id: languageChoice
                    prefix: "labelLanguage"
                    options: [{ "label": "ZPL", "value": "zpl" }, { "label": "TSPL", "value": "tspl" }]
                    current: root.labels.printerLanguage
                    Accessible.name: qsTr("Language")
                    onActivated: (value) => root.labels.printerLanguage = value
                }
            }
            FormField {
                label: qsTr("Label width (mm)")
                Layout.fillWidth: true
                AppTextField {
                    objectName: "labelWidth"
                    text: root.labels.labelWidth
                    inputMethodHints: Qt.ImhDigitsOnly
                    onTextEdited: root.labels.labelWidth = text
                }
            }
            FormField {
                label: qsTr("Label height (mm)")
                Layout.fillWidth: true
                AppTextField {
                    objectName: "labelHeight"
                    text: root.labels.labelHeight
                    inputMethodHints: Qt.ImhDigitsOnly
                    onTextEdited: root.labels.labelHeight = text
                }
            }
            AppButton {
                objectName: "labelPrinterTest"
                variant: "outline"
                text: qsTr("Test")
                enabled: !root.labels.busy
                Layout.alignment: Qt.AlignBottom
                onClicked: root.labels.testLabelPrinter()
            }
        }

        SmallText {
            objectName: "labelPrinterMessage"
            visible: text.length > 0
            text: root.labels.message
            color: Theme.success
            Layout.fillWidth: true
        }
    }
}
