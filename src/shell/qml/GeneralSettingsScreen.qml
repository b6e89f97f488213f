import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell

// /settings/general: the signed-in profile, the business on this device,
// the legal documents, and deleting the account.
Item {
    id: root
    objectName: "generalSettingsScreen"

    implicitHeight: column.implicitHeight

    GeneralSettingsModel {
        id: settings
        objectName: "generalSettings"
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
        Layout.fillWidth: true
        spacing: Theme.space16
        FieldLabel {
            text: infoRow.label
            Layout.preferredWidth: 168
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
                    Heading {
                        text: qsTr("Business")
                    }
                    SmallText {
                        text: qsTr("Active shop on this device")
                    }
                }
                InfoRow {
                    label: qsTr("Name")
                    value: settings.businessName
                    valueName: "businessNameRow"
                }
                InfoRow {
                    label: qsTr("VAT registered")
                    value: settings.vatRegistered ? qsTr("Yes") : qsTr("No")
                    valueName: "businessVatRow"
                }
            }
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
