import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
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
    title: "Members"
    error: vm.error

    actions: [
        AppButton {
            objectName: "inviteButton"
            text: "Invite"
            iconName: "person_add"
            onClicked: vm.openInvite()
        }
    ]

    MembersModel {
        id: vm
        objectName: "membersModel"
        store: Shell.shop.store
    }

    Component {
        id: badgeView
        StatusBadge {
            property var row
            status: row ? (row.status || "") : ""
        }
    }
    Component {
        id: invitationBadgeView
        StatusBadge {
            property var row
            // The lint cannot follow the outside ids read below: this file cannot be
            // bound (pragma ComponentBehavior), as Qt 6.4 refuses a bound component
            // that a Loader, a list's header or a table cell makes in its own context.
            // qmllint disable unqualified
            status: row ? vm.invitationStatus(row) : ""
        }
    }
    Component {
        id: memberActionsView
        RowActions {
            property var row
            prefix: "member"
            actions: vm.memberActions
            onTriggered: (action) => vm.act(action, row.id)
        }
    }
    Component {
        id: invitationActionsView
        RowActions {
            property var row
            prefix: "invitation"
            actions: vm.invitationActions
            // qmllint enable unqualified
            onTriggered: (action) => vm.act(action, row.id)
        }
    }
    Component.onCompleted: vm.setCellViews(badgeView, invitationBadgeView, memberActionsView, invitationActionsView)

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.space24

        PageDataTable {
            objectName: "membersTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 260
            title: "Team"
            filename: "tendaro-members"
            server: vm.list
            rowKey: "id"
            empty: "No members yet."
            columns: vm.memberColumns
        }

        PageDataTable {
            objectName: "invitationsTable"
            Layout.fillWidth: true
            Layout.preferredHeight: 280
            title: "Pending invitations"
            filename: "tendaro-invitations"
            rows: vm.invitations
            rowKey: "id"
            empty: "No pending invitations."
            columns: vm.invitationColumns
        }
    }

    FormModal {
        objectName: "inviteDialog"
        title: "Invite a member"
        description: "Send an invite by phone number."
        submitLabel: "Invite"
        busyLabel: "Invite"
        show: vm.inviteOpen
        busy: vm.inviteBusy
        submitDisabled: vm.inviteDisabled
        onSubmitRequested: vm.submitInvite()
        onCloseRequested: vm.closeInvite()

        FormField {
            label: "Phone"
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
            label: "Role"
            Layout.fillWidth: true
            Row {
                spacing: Theme.space8
                Repeater {
                    model: vm.roleOptions
                    delegate: T.AbstractButton {
                        id: chip
                        required property var modelData
                        // Outside ids again (see above).
                        // qmllint disable unqualified
                        readonly property bool chosen: vm.inviteRole === modelData.value
                        objectName: "role:" + modelData.value
                        implicitHeight: 36
                        implicitWidth: chipText.implicitWidth + Theme.space32
                        focusPolicy: Qt.StrongFocus
                        hoverEnabled: true
                        checkable: true
                        checked: chosen
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: modelData.label
                        Keys.onReturnPressed: clicked()
                        onClicked: vm.inviteRole = modelData.value
                        // qmllint enable unqualified
                        contentItem: Text {
                            id: chipText
                            text: chip.modelData.label
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.labelSize
                            font.weight: chip.chosen ? Font.DemiBold : Font.Medium
                            color: chip.chosen ? Theme.primary : Theme.text
                        }
                        background: Rectangle {
                            radius: Theme.radiusControl
                            color: chip.chosen ? Theme.primarySoft : chip.hovered ? Theme.hover : "transparent"
                            border.width: 1
                            border.color: chip.chosen ? Theme.primary : Theme.border
                            FocusRing {
                                baseRadius: parent.radius
                                visible: chip.visualFocus
                            }
                        }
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
