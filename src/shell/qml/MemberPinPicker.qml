pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Session
import Tendaro.Shell

// Who are you, then your PIN: the members as large tiles, and once one is
// chosen a PIN pad under their name. Escape goes back from the pad to the
// tiles, and from the tiles out (cancelled). The lock screen and the
// manager's approval both use it.
FocusScope {
    id: root

    // [{member_id, name, role, has_pin, initials}]; members without a PIN are left out.
    property var members: []
    // Seconds until a PIN is taken again (the desk's lock); 0 when it is.
    property int lockSeconds: 0
    // The desk is checking the PIN given: the pad takes no other meanwhile.
    property bool checking: false
    property int tileWidth: 200

    readonly property string chosenId: internal.chosenId
    readonly property var shownMembers: members.filter(m => m.has_pin)

    signal pinGiven(string memberId, string pin)
    signal cancelled()

    // What the desk said to the last PIN.
    function showResult(check: int): void {
        if (check === CashierDesk.Accepted)
            back()
        else if (check === CashierDesk.WrongPin)
            internal.message = qsTr("Wrong PIN. Try again.")
        else if (check === CashierDesk.Locked || check === CashierDesk.Busy)
            internal.message = ""
        else if (check === CashierDesk.NoPin)
            internal.message = qsTr("This member has no PIN on this till yet.")
        else if (check === CashierDesk.NotAllowed)
            internal.message = qsTr("This member may not approve this.")
        else
            internal.message = qsTr("This member can no longer use this till.")
    }
    function back(): void {
        internal.chosenId = ""
        internal.message = ""
        pad.clear()
        tiles.forceActiveFocus()
    }
    function choose(memberId: string): void {
        internal.chosenId = memberId
        internal.message = ""
        pad.clear()
        pad.forceActiveFocus()
    }
    function reset(): void {
        back()
    }

    implicitWidth: Math.max(tiles.implicitWidth, pinColumn.implicitWidth)
    implicitHeight: internal.chosenId.length > 0 ? pinColumn.implicitHeight : tiles.implicitHeight

    QtObject {
        id: internal
        property string chosenId: ""
        property string message: ""
        readonly property var chosen: root.members.find(m => m.member_id === chosenId) ?? null
    }

    function roleLabel(role: string): string {
        if (role === "owner")
            return qsTr("Owner")
        if (role === "manager")
            return qsTr("Manager")
        return qsTr("Sales rep")
    }
    function countdown(seconds: int): string {
        const minutes = Math.floor(seconds / 60)
        const rest = seconds % 60
        return minutes > 0 ? qsTr("%1 min %2 s").arg(minutes).arg(rest) : qsTr("%1 s").arg(rest)
    }

    // The tiles: arrows move between them, Enter or Space chooses.
    FocusScope {
        id: tiles
        objectName: "memberTiles"
        visible: internal.chosenId.length === 0
        focus: true
        anchors.horizontalCenter: parent.horizontalCenter
        implicitWidth: Math.max(1, root.shownMembers.length) * (root.tileWidth + flow.spacing) - flow.spacing
        width: Math.min(root.width, implicitWidth)
        implicitHeight: flow.implicitHeight
        height: flow.height
        Keys.onEscapePressed: root.cancelled()

    Flow {
        id: flow
        width: parent.width
        spacing: Theme.space16

        Repeater {
            model: root.shownMembers
            delegate: T.AbstractButton {
                id: tile
                required property var modelData
                required property int index
                objectName: "memberTile-" + modelData.member_id
                width: root.tileWidth
                implicitHeight: 176
                focus: index === 0
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: modelData.name + ", " + root.roleLabel(modelData.role)
                onClicked: root.choose(modelData.member_id)
                Keys.onReturnPressed: root.choose(modelData.member_id)
                Keys.onEnterPressed: root.choose(modelData.member_id)
                Keys.onRightPressed: nextItemInFocusChain(!Shell.locale.isRtl).forceActiveFocus(Qt.TabFocusReason)
                Keys.onLeftPressed: nextItemInFocusChain(Shell.locale.isRtl).forceActiveFocus(Qt.BacktabFocusReason)
                background: Rectangle {
                    radius: Theme.radiusCard
                    color: tile.down ? Theme.primarySoft : tile.hovered ? Theme.hover : Theme.surface
                    border.width: 1
                    border.color: Theme.border
                    FocusRing {
                        baseRadius: parent.radius
                        visible: tile.visualFocus
                    }
                }
                contentItem: ColumnLayout {
                    spacing: Theme.space8
                    Avatar {
                        initials: tile.modelData.initials
                        size: 64
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: Theme.space16
                    }
                    Text {
                        text: tile.modelData.name
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.sectionSize
                        font.weight: Font.DemiBold
                        color: Theme.textStrong
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        Layout.fillWidth: true
                        Layout.leftMargin: Theme.space12
                        Layout.rightMargin: Theme.space12
                    }
                    SmallText {
                        text: root.roleLabel(tile.modelData.role)
                        horizontalAlignment: Text.AlignHCenter
                        Layout.fillWidth: true
                    }
                    Item { Layout.fillHeight: true }
                }
            }
        }
    }
    }

    BodyText {
        objectName: "noMembersLine"
        visible: internal.chosenId.length === 0 && root.shownMembers.length === 0
        text: qsTr("Nobody has a PIN for this till yet. Each member sets one under Settings, My PIN.")
        horizontalAlignment: Text.AlignHCenter
        width: root.width
    }

    ColumnLayout {
        id: pinColumn
        visible: internal.chosenId.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Theme.space12

        RowLayout {
            spacing: Theme.space12
            Layout.alignment: Qt.AlignHCenter
            IconButton {
                objectName: "pinBackButton"
                iconName: Shell.locale.isRtl ? "arrow_forward" : "arrow_back"
                label: qsTr("Back to the members")
                focusPolicy: Qt.NoFocus
                onClicked: root.back()
            }
            Avatar {
                initials: internal.chosen ? internal.chosen.initials : "?"
                size: 40
            }
            Heading {
                objectName: "pinMemberName"
                text: internal.chosen ? internal.chosen.name : ""
                wrapMode: Text.NoWrap
            }
        }

        BodyText {
            objectName: "pinMessage"
            text: root.lockSeconds > 0 ? qsTr("Too many wrong PINs. Try again in %1.").arg(root.countdown(root.lockSeconds))
                                       : root.checking ? qsTr("Checking the PIN…")
                                       : internal.message.length > 0 ? internal.message : qsTr("Type your PIN, then Enter.")
            color: root.lockSeconds > 0 || (!root.checking && internal.message.length > 0) ? Theme.error : Theme.textMuted
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Layout.minimumWidth: pad.implicitWidth
            Layout.maximumWidth: 360
            Layout.alignment: Qt.AlignHCenter
        }

        PinPad {
            id: pad
            objectName: "pinPad"
            blocked: root.lockSeconds > 0 || root.checking
            Layout.alignment: Qt.AlignHCenter
            onSubmitted: (pin) => root.pinGiven(internal.chosenId, pin)
            onCancelled: root.back()
        }
    }
}
