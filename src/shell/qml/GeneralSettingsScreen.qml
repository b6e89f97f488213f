import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell

// /settings/general: the signed-in profile, the business on this device and
// its settings, the legal documents, and deleting the account.
Item {
    id: root
    objectName: "generalSettingsScreen"

    implicitHeight: column.implicitHeight

    GeneralSettingsModel {
        id: settings
        objectName: "generalSettings"
    }

    function errorOf(field: string): string {
        const message = settings.errors[field]
        return message === undefined ? "" : message
    }

    component FieldLabel: Text {
        font.family: Theme.fontFamily
        font.pixelSize: Theme.smallSize
        font.weight: Font.DemiBold
        font.capitalization: Font.AllUppercase
        font.letterSpacing: 0.6
        color: Theme.textMuted
        horizontalAlignment: Text.AlignLeft
    }

    component InfoRow: RowLayout {
        id: infoRow
        property string label
        property string value
        property string valueName: ""
        property real labelWidth: 168
        Layout.fillWidth: true
        spacing: Theme.space16
        FieldLabel {
            text: infoRow.label
            wrapMode: Text.Wrap
            Layout.preferredWidth: infoRow.labelWidth
        }
        BodyText {
            objectName: infoRow.valueName
            text: infoRow.value
            color: Theme.textStrong
            Layout.fillWidth: true
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
        }
    }

    component LegalLink: T.AbstractButton {
        id: link
        property string path
        Layout.fillWidth: true
        implicitHeight: 44
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        Accessible.role: Accessible.Link
        Accessible.name: text
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        onClicked: Shell.router.navigate(path)
        contentItem: RowLayout {
            spacing: Theme.space8
            BodyText {
                text: link.text
                color: Theme.textStrong
                Layout.fillWidth: true
            }
            Icon {
                name: Shell.locale.isRtl ? "chevron_left" : "chevron_right"
                color: Theme.textMuted
            }
        }
        background: Rectangle {
            radius: Theme.radiusControl
            color: link.hovered ? Theme.hover : "transparent"
            FocusRing {
                visible: link.visualFocus
            }
        }
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: Theme.space16

        Card {
            Layout.fillWidth: true
            implicitHeight: profile.implicitHeight + padding * 2

            ColumnLayout {
                id: profile
                anchors.fill: parent
                anchors.margins: parent.padding
                spacing: Theme.space16

                RowLayout {
                    spacing: Theme.space16
                    Layout.fillWidth: true
                    Avatar {
                        objectName: "profileInitials"
                        initials: settings.initials
                        size: 56
                    }
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Heading {
                            objectName: "profileName"
                            text: settings.displayName
                            Layout.fillWidth: true
                        }
                        SmallText {
                            text: qsTr("Signed-in profile for this till")
                            Layout.fillWidth: true
                        }
                    }
                }
                Separator {}
                InfoRow {
                    label: qsTr("Name")
                    value: settings.nameText
                    valueName: "profileNameRow"
                }
                InfoRow {
                    label: qsTr("Phone")
                    value: settings.phoneText
                    valueName: "profilePhoneRow"
                }
                InfoRow {
                    label: qsTr("Email")
                    value: settings.emailText
                    valueName: "profileEmailRow"
                }
            }
        }

        Card {
            Layout.fillWidth: true
            implicitHeight: business.implicitHeight + padding * 2

            ColumnLayout {
                id: business
                anchors.fill: parent
                anchors.margins: parent.padding
                spacing: Theme.space12
                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Heading {
                        objectName: "businessNameRow"
                        text: settings.businessName
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                    }
                    SmallText {
                        text: qsTr("Active shop on this device")
                        Layout.fillWidth: true
                    }
                }

                // Started without a connection, the till has no copy of them.
                SmallText {
                    objectName: "businessUnknownNote"
                    visible: !settings.canEdit && settings.rows.length === 0
                    text: qsTr("The business's settings show once the till reaches the service.")
                    Layout.fillWidth: true
                }
                // Those who may not change the settings read them.
                SmallText {
                    objectName: "businessReadOnlyNote"
                    visible: !settings.canEdit && settings.rows.length > 0
                    text: qsTr("Only the owner, or a member who manages the team, can change these settings.")
                    Layout.fillWidth: true
                }
                Repeater {
                    model: settings.canEdit ? [] : settings.rows
                    delegate: InfoRow {
                        required property var modelData
                        labelWidth: 232
                        label: modelData.label
                        value: modelData.value
                        valueName: modelData.name
                    }
                }

                GridLayout {
                    id: editor
                    objectName: "businessEditor"
                    visible: settings.canEdit
                    enabled: !settings.saving
                    columns: business.width >= 560 ? 2 : 1
                    columnSpacing: Theme.space16
                    rowSpacing: Theme.space12
                    Layout.fillWidth: true

                    FormField {
                        // Equal columns: the layout grows every field alike from one pixel.
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        label: qsTr("Business name")
                        error: root.errorOf("name")
                        Layout.fillWidth: true
                        AppTextField {
                            objectName: "businessNameField"
                            text: settings.form.name
                            hasError: root.errorOf("name").length > 0
                            onTextEdited: settings.form.name = text
                            onAccepted: settings.save()
                        }
                    }
                    FormField {
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        label: qsTr("Phone")
                        error: root.errorOf("phone_number")
                        Layout.fillWidth: true
                        AppTextField {
                            objectName: "businessPhoneField"
                            text: settings.form.phone_number
                            placeholderText: "0712345678"
                            inputMethodHints: Qt.ImhDialableCharactersOnly
                            hasError: root.errorOf("phone_number").length > 0
                            onTextEdited: settings.form.phone_number = text
                            onAccepted: settings.save()
                        }
                    }
                    FormField {
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        label: qsTr("Address")
                        error: root.errorOf("address")
                        Layout.fillWidth: true
                        Layout.columnSpan: editor.columns
                        AppTextField {
                            objectName: "businessAddressField"
                            text: settings.form.address
                            placeholderText: qsTr("Street, town")
                            hasError: root.errorOf("address").length > 0
                            onTextEdited: settings.form.address = text
                            onAccepted: settings.save()
                        }
                    }
                    FormField {
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        label: qsTr("KRA PIN")
                        help: qsTr("A letter, 9 digits and a letter, as on the KRA certificate")
                        error: root.errorOf("tax_pin")
                        Layout.fillWidth: true
                        AppTextField {
                            objectName: "businessTaxPinField"
                            text: settings.form.tax_pin
                            placeholderText: qsTr("P051234567X")
                            font.capitalization: Font.AllUppercase
                            hasError: root.errorOf("tax_pin").length > 0
                            onTextEdited: settings.form.tax_pin = text
                            onAccepted: settings.save()
                        }
                    }
                    FormField {
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        label: qsTr("VAT")
                        help: qsTr("Receipts show the VAT of each band")
                        error: root.errorOf("vat_registered")
                        Layout.fillWidth: true
                        AppSwitch {
                            objectName: "businessVatSwitch"
                            text: qsTr("VAT registered")
                            checked: settings.form.vat_registered
                            onToggled: settings.form.vat_registered = checked
                        }
                    }
                    FormField {
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        label: qsTr("Default VAT band")
                        help: qsTr("New products and imports without a band start in this one")
                        error: root.errorOf("default_vat_band")
                        Layout.fillWidth: true
                        Layout.columnSpan: editor.columns
                        Flow {
                            objectName: "businessVatBand"
                            spacing: Theme.space8
                            Accessible.role: Accessible.Grouping
                            Accessible.name: qsTr("Default VAT band")
                            Repeater {
                                model: settings.vatBands
                                delegate: ChoiceChip {
                                    required property var modelData
                                    objectName: "businessVatBand:" + modelData.value
                                    text: modelData.label
                                    chosen: settings.form.default_vat_band === modelData.value // qmllint disable unqualified
                                    size: Theme.controlHeight
                                    radius: Theme.radiusControl
                                    onClicked: settings.form.default_vat_band = modelData.value // qmllint disable unqualified
                                }
                            }
                        }
                    }
                    FormField {
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        label: qsTr("M-Pesa till (Buy Goods)")
                        error: root.errorOf("mpesa_till")
                        Layout.fillWidth: true
                        AppTextField {
                            objectName: "businessTillField"
                            text: settings.form.mpesa_till
                            placeholderText: qsTr("5 to 7 digits")
                            inputMethodHints: Qt.ImhDigitsOnly
                            hasError: root.errorOf("mpesa_till").length > 0
                            onTextEdited: settings.form.mpesa_till = text
                            onAccepted: settings.save()
                        }
                    }
                    FormField {
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        label: qsTr("Paybill")
                        error: root.errorOf("mpesa_paybill")
                        Layout.fillWidth: true
                        AppTextField {
                            objectName: "businessPaybillField"
                            text: settings.form.mpesa_paybill
                            placeholderText: qsTr("5 to 7 digits")
                            inputMethodHints: Qt.ImhDigitsOnly
                            hasError: root.errorOf("mpesa_paybill").length > 0
                            onTextEdited: settings.form.mpesa_paybill = text
                            onAccepted: settings.save()
                        }
                    }
                    FormField {
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        label: qsTr("Managers' discount limit (%)")
                        error: root.errorOf("discount_limits.manager")
                        Layout.fillWidth: true
                        AppTextField {
                            objectName: "businessManagerLimitField"
                            text: settings.form.manager_limit
                            inputMethodHints: Qt.ImhDigitsOnly
                            hasError: root.errorOf("discount_limits.manager").length > 0
                            onTextEdited: settings.form.manager_limit = text
                            onAccepted: settings.save()
                        }
                    }
                    FormField {
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        label: qsTr("Sales reps' discount limit (%)")
                        error: root.errorOf("discount_limits.sales_rep")
                        Layout.fillWidth: true
                        AppTextField {
                            objectName: "businessSalesRepLimitField"
                            text: settings.form.sales_rep_limit
                            inputMethodHints: Qt.ImhDigitsOnly
                            hasError: root.errorOf("discount_limits.sales_rep").length > 0
                            onTextEdited: settings.form.sales_rep_limit = text
                            onAccepted: settings.save()
                        }
                    }
                    SmallText {
                        objectName: "businessLimitsNote"
                        text: root.errorOf("discount_limits").length > 0
                              ? root.errorOf("discount_limits")
                              : qsTr("The largest discount, or price cut, each role may give at the till. The owner may give any.")
                        color: root.errorOf("discount_limits").length > 0 ? Theme.error : Theme.textMuted
                        Layout.fillWidth: true
                        Layout.columnSpan: editor.columns
                    }

                    ColumnLayout {
                        id: scaleSection
                        objectName: "businessScaleSection"
                        spacing: Theme.space12
                        Layout.fillWidth: true
                        Layout.columnSpan: editor.columns

                        function ruleError(row: int): string {
                            for (const field of ["prefix", "item_digits", "value", "decimals", "symbology"]) {
                                const message = root.errorOf("scale_barcodes.rules." + row + "." + field)
                                if (message.length > 0)
                                    return message
                            }
                            return ""
                        }

                        FormField {
                            label: qsTr("Scale labels")
                            help: qsTr("Labels printed by the shop's scale: a prefix from 20 to 28, the item code (the product's barcode), then the weight or the price. Prefix 29 is kept for the shop's own barcodes.")
                            error: root.errorOf("scale_barcodes").length > 0 ? root.errorOf("scale_barcodes")
                                                                              : root.errorOf("scale_barcodes.rules")
                            Layout.fillWidth: true
                            AppSwitch {
                                objectName: "businessScaleSwitch"
                                text: qsTr("Read scale labels at the till")
                                checked: settings.form.scale_enabled
                                onToggled: settings.form.scale_enabled = checked
                            }
                        }

                        Repeater {
                            model: settings.form.scale_enabled ? settings.form.scale_rules : []
                            delegate: ColumnLayout {
                                id: ruleRow
                                required property var modelData
                                required property int index
                                spacing: Theme.space4
                                Layout.fillWidth: true
                                Flow {
                                    spacing: Theme.space8
                                    Layout.fillWidth: true
                                    AppTextField {
                                        objectName: "scaleRulePrefix:" + ruleRow.index
                                        width: 72
                                        text: ruleRow.modelData.prefix
                                        placeholderText: qsTr("20")
                                        Accessible.name: qsTr("Prefix")
                                        inputMethodHints: Qt.ImhDigitsOnly
                                        maximumLength: 2
                                        hasError: scaleSection.ruleError(ruleRow.index).length > 0 // qmllint disable unqualified
                                        onTextEdited: settings.form.setScaleRule(ruleRow.index, "prefix", text) // qmllint disable unqualified
                                    }
                                    SegmentedControl {
                                        prefix: "scaleRuleDigits" + ruleRow.index
                                        options: [{ "label": qsTr("4 digits"), "value": 4 }, { "label": qsTr("5 digits"), "value": 5 },
                                                  { "label": qsTr("6 digits"), "value": 6 }]
                                        current: ruleRow.modelData.item_digits
                                        Accessible.name: qsTr("Item code length")
                                        onActivated: (value) => settings.form.setScaleRule(ruleRow.index, "item_digits", value)
                                    }
                                    SegmentedControl {
                                        prefix: "scaleRuleValue" + ruleRow.index
                                        options: [{ "label": qsTr("Weight"), "value": "weight" }, { "label": qsTr("Price"), "value": "price" }]
                                        current: ruleRow.modelData.value
                                        Accessible.name: qsTr("The label holds")
                                        onActivated: (value) => settings.form.setScaleRule(ruleRow.index, "value", value)
                                    }
                                    SegmentedControl {
                                        visible: ruleRow.modelData.value === "price"
                                        prefix: "scaleRuleDecimals" + ruleRow.index
                                        options: [{ "label": "0", "value": 0 }, { "label": "0.0", "value": 1 }, { "label": "0.00", "value": 2 }]
                                        current: ruleRow.modelData.decimals
                                        Accessible.name: qsTr("Decimals of the price")
                                        onActivated: (value) => settings.form.setScaleRule(ruleRow.index, "decimals", value)
                                    }
                                    SegmentedControl {
                                        prefix: "scaleRuleSymbology" + ruleRow.index
                                        options: [{ "label": "EAN-13", "value": "ean13" }, { "label": "UPC-A", "value": "upca" }]
                                        current: ruleRow.modelData.symbology
                                        Accessible.name: qsTr("Barcode type")
                                        onActivated: (value) => settings.form.setScaleRule(ruleRow.index, "symbology", value)
                                    }
                                    IconButton {
                                        iconName: "delete"
                                        label: qsTr("Remove this rule")
                                        onClicked: settings.form.removeScaleRule(ruleRow.index) // qmllint disable unqualified
                                    }
                                }
                                SmallText {
                                    visible: text.length > 0
                                    text: scaleSection.ruleError(ruleRow.index) // qmllint disable unqualified
                                    color: Theme.error
                                    Layout.fillWidth: true
                                }
                            }
                        }

                        AppButton {
                            objectName: "businessScaleAddRule"
                            visible: settings.form.scale_enabled
                            text: qsTr("Add a rule")
                            iconName: "add"
                            variant: "outline"
                            onClicked: settings.form.addScaleRule()
                        }
                    }
                    FormField {
                        label: qsTr("Held sales")
                        help: qsTr("Any till of the shop can resume a sale another till held; resuming one needs the connection")
                        error: root.errorOf("share_held_sales")
                        Layout.fillWidth: true
                        Layout.columnSpan: editor.columns
                        AppSwitch {
                            objectName: "businessShareHeldSwitch"
                            text: qsTr("Share held sales between the shop's tills")
                            checked: settings.form.share_held_sales
                            onToggled: settings.form.share_held_sales = checked
                        }
                    }
                }

                RowLayout {
                    visible: settings.canEdit
                    spacing: Theme.space12
                    Layout.fillWidth: true
                    AppButton {
                        objectName: "businessSaveButton"
                        text: qsTr("Save")
                        iconName: "save"
                        busy: settings.saving
                        enabled: settings.form.dirty && !settings.saving
                        onClicked: settings.save()
                    }
                    AppButton {
                        objectName: "businessRevertButton"
                        text: qsTr("Discard changes")
                        variant: "ghost"
                        visible: settings.form.dirty
                        enabled: !settings.saving
                        onClicked: settings.revert()
                    }
                    Text {
                        objectName: "businessSaveError"
                        visible: text.length > 0
                        text: settings.saveError
                        wrapMode: Text.Wrap
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.smallSize
                        color: Theme.error
                        horizontalAlignment: Text.AlignLeft
                        Layout.fillWidth: true
                        Accessible.role: Accessible.AlertMessage
                    }
                }
            }
        }

        // The owner's alone; nobody else sees it.
        EtimsSettingsCard {
            Layout.fillWidth: true
        }

        TillPinCard {
            Layout.fillWidth: true
        }

        CustomerDisplayCard {
            Layout.fillWidth: true
        }

        Card {
            Layout.fillWidth: true
            implicitHeight: legal.implicitHeight + padding * 2

            ColumnLayout {
                id: legal
                anchors.fill: parent
                anchors.margins: parent.padding
                spacing: Theme.space8
                ColumnLayout {
                    spacing: 2
                    Layout.bottomMargin: 4
                    Heading {
                        text: qsTr("Legal")
                    }
                    SmallText {
                        text: qsTr("The terms you agreed to and how we handle your data")
                        Layout.fillWidth: true
                    }
                }
                LegalLink {
                    objectName: "termsLink"
                    text: qsTr("Terms and Conditions")
                    path: "/legal/terms"
                }
                LegalLink {
                    objectName: "privacyLink"
                    text: qsTr("Privacy Policy")
                    path: "/legal/privacy"
                }
            }
        }

        Card {
            Layout.fillWidth: true
            implicitHeight: danger.implicitHeight + padding * 2
            border.width: 1
            border.color: Theme.error

            ColumnLayout {
                id: danger
                anchors.fill: parent
                anchors.margins: parent.padding
                spacing: Theme.space12
                ColumnLayout {
                    spacing: 2
                    Heading {
                        text: qsTr("Delete account")
                        color: Theme.error
                    }
                    SmallText {
                        text: qsTr("Deactivates your sign-in. Business records stay with the business.")
                        Layout.fillWidth: true
                    }
                }
                AppButton {
                    objectName: "deleteAccountButton"
                    text: qsTr("Delete account")
                    variant: "dangerOutline"
                    iconName: "delete_outline"
                    onClicked: settings.openDelete()
                }
            }
        }
    }

    ConfirmModal {
        objectName: "deleteAccountDialog"
        show: settings.deleteOpen
        state: settings.deleteState
        confirmLoading: settings.deleting
        messages: settings.deleteMessages
        onOkRequested: settings.confirmDelete()
        onCloseRequested: settings.closeDelete()
    }
}
