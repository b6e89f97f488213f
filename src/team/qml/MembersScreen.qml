import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.Tables
import Tendaro.Team

// Who works in the business, the invitations still waiting, and inviting
// someone by phone number.
ScreenFrame {
    id: root

    readonly property alias model: vm

    objectName: "membersScreen"
    title: qsTr("Members")
    error: vm.error

    actions: [
        AppButton {
            objectName: "inviteButton"
            text: qsTr("Invite")
            iconName: "person_add"
            onClicked: vm.openInvite()
        }
    ]

    MembersModel {
        id: vm
        objectName: "membersModel"
        store: Shell.shop.store
        canResetPin: Shell.permissions.revision >= 0 && Shell.permissions.can("manageTeam")
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.space24

        PageDataTable {
            objectName: "membersTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 260
            title: qsTr("Team")
            filename: qsTr("tendaro-members")
            server: vm.list
            rowKey: "id"
            empty: qsTr("No members yet.")
            columns: vm.memberColumns
            onActionTriggered: (action, row) => vm.act(action, row.id)
        }

        PageDataTable {
            objectName: "invitationsTable"
            Layout.fillWidth: true
            Layout.preferredHeight: 280
            title: qsTr("Pending invitations")
            filename: qsTr("tendaro-invitations")
            rows: vm.invitations
            rowKey: "id"
            empty: qsTr("No pending invitations.")
            columns: vm.invitationColumns
            onActionTriggered: (action, row) => vm.act(action, row.id)
        }
    }

    FormModal {
        objectName: "inviteDialog"
        title: qsTr("Invite a member")
        description: qsTr("Send an invite by phone number.")
        submitLabel: qsTr("Invite")
        busyLabel: qsTr("Invite")
        show: vm.inviteOpen
        busy: vm.inviteBusy
        submitDisabled: vm.inviteDisabled
        onSubmitRequested: vm.submitInvite()
        onCloseRequested: vm.closeInvite()

        FormField {
            label: qsTr("Phone")
            Layout.fillWidth: true
            AppTextField {
                objectName: "invitePhoneField"
                placeholderText: "0712345678"
                inputMethodHints: Qt.ImhDialableCharactersOnly
                focus: true
                text: vm.invitePhone
                onTextEdited: vm.invitePhone = text
            }
        }
        FormField {
            label: qsTr("Role")
            Layout.fillWidth: true
            Row {
                spacing: Theme.space8
                Repeater {
                    model: vm.roleOptions
                    delegate: ChoiceChip {
                        required property var modelData
                        objectName: "role:" + modelData.value
                        text: modelData.label
                        chosen: vm.inviteRole === modelData.value // qmllint disable unqualified
                        radius: Theme.radiusControl
                        onClicked: vm.inviteRole = modelData.value // qmllint disable unqualified
                    }
                }
            }
        }
    }

    ConfirmModal {
        objectName: "memberConfirmDialog"
        show: vm.confirmKind.length > 0
        state: "pending"
        confirmLoading: vm.confirmBusy
        messages: vm.confirmMessages
        onOkRequested: vm.confirm()
        onCloseRequested: vm.closeConfirm()
    }
}
