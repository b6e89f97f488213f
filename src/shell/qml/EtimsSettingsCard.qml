import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell

// The business's eTIMS (KRA) settings, for its owner: where the service
// sends the invoices and as whom, saved on the service, with a test of the
// service's connection to KRA and its answer.
Card {
    id: root
    objectName: "etimsSettingsCard"

    visible: etims.shown
    implicitHeight: content.implicitHeight + padding * 2

    EtimsSettingsForm {
        id: etims
        objectName: "etimsSettings"
    }

    function errorOf(field: string): string {
        const message = etims.errors[field]
        return message === undefined ? "" : message
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: parent.padding
        spacing: Theme.space12
        enabled: !etims.saving && !etims.loading

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Heading {
                text: qsTr("eTIMS (KRA)")
                Layout.fillWidth: true
            }
            SmallText {
                text: qsTr("The service sends every sale and credit note to KRA and brings its signature back to the tills. KRA's key stays on the service.")
                Layout.fillWidth: true
            }
        }

        FormField {
            label: qsTr("Where invoices go")
            error: root.errorOf("environment")
            Layout.fillWidth: true
            Flow {
                objectName: "etimsEnvironment"
                spacing: Theme.space8
                Accessible.role: Accessible.Grouping
                Accessible.name: qsTr("Where invoices go")
                Repeater {
                    model: etims.environments
                    delegate: ChoiceChip {
                        required property var modelData
                        objectName: "etimsEnvironment:" + modelData.value
                        text: modelData.label
                        chosen: etims.environment === modelData.value // qmllint disable unqualified
                        size: Theme.controlHeight
                        radius: Theme.radiusControl
                        onClicked: etims.environment = modelData.value // qmllint disable unqualified
                    }
                }
            }
        }

        GridLayout {
            id: fields
            columns: content.width >= 560 ? 2 : 1
            columnSpacing: Theme.space16
            rowSpacing: Theme.space12
            Layout.fillWidth: true

            FormField {
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                label: qsTr("KRA PIN")
                error: root.errorOf("tax_pin")
                AppTextField {
                    objectName: "etimsTaxPinField"
                    text: etims.tax_pin
                    placeholderText: qsTr("P051234567X")
                    font.capitalization: Font.AllUppercase
                    hasError: root.errorOf("tax_pin").length > 0
                    onTextEdited: etims.tax_pin = text
                    onAccepted: etims.save()
                }
            }
            FormField {
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                label: qsTr("Branch id")
                help: qsTr("Two digits; 00 is the head office")
                error: root.errorOf("branch_id")
                AppTextField {
                    objectName: "etimsBranchField"
                    text: etims.branch_id
                    inputMethodHints: Qt.ImhDigitsOnly
                    hasError: root.errorOf("branch_id").length > 0
                    onTextEdited: etims.branch_id = text
                    onAccepted: etims.save()
                }
            }
            FormField {
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                label: qsTr("Device serial")
                help: qsTr("As registered with KRA for this business")
                error: root.errorOf("device_serial")
                AppTextField {
                    objectName: "etimsDeviceSerialField"
                    text: etims.device_serial
                    hasError: root.errorOf("device_serial").length > 0
                    onTextEdited: etims.device_serial = text
                    onAccepted: etims.save()
                }
            }
            FormField {
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                label: qsTr("Receipt text while waiting")
                help: qsTr("Printed on a receipt until KRA signs its invoice")
                error: root.errorOf("pending_text")
                AppTextField {
                    objectName: "etimsPendingTextField"
                    text: etims.pending_text
                    placeholderText: qsTr("KRA invoice to follow")
                    hasError: root.errorOf("pending_text").length > 0
                    onTextEdited: etims.pending_text = text
                    onAccepted: etims.save()
                }
            }
            FormField {
                visible: etims.addressShown
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                Layout.columnSpan: fields.columns
                label: qsTr("Address (advanced)")
                help: qsTr("Leave empty for KRA's own address")
                error: root.errorOf("base_url")
                AppTextField {
                    objectName: "etimsAddressField"
                    text: etims.base_url
                    placeholderText: qsTr("https://")
                    inputMethodHints: Qt.ImhUrlCharactersOnly
                    hasError: root.errorOf("base_url").length > 0
                    onTextEdited: etims.base_url = text
                    onAccepted: etims.save()
                }
            }
        }

        RowLayout {
            spacing: Theme.space12
            Layout.fillWidth: true
            AppButton {
                objectName: "etimsSaveButton"
                text: qsTr("Save")
                iconName: "save"
                busy: etims.saving
                enabled: etims.dirty && !etims.saving
                onClicked: etims.save()
            }
            AppButton {
                objectName: "etimsRevertButton"
                text: qsTr("Discard changes")
                variant: "ghost"
                visible: etims.dirty
                onClicked: etims.revert()
            }
            AppButton {
                objectName: "etimsTestButton"
                text: qsTr("Test connection")
                iconName: "network_check"
                variant: "outline"
                busy: etims.testing
                enabled: etims.canTest
                onClicked: etims.test()
            }
            Item {
                Layout.fillWidth: true
            }
        }
        Text {
            objectName: "etimsSaveError"
            visible: text.length > 0
            text: etims.saveError
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.smallSize
            color: Theme.error
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            Accessible.role: Accessible.AlertMessage
        }
        Text {
            objectName: "etimsTestLine"
            visible: text.length > 0
            text: etims.testLine
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.smallSize
            color: etims.testTone === Tone.Plain ? Theme.textMuted : Theme.toneColors[etims.testTone]
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
