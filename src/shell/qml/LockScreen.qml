import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Session
import Tendaro.Shell

// The enrolled till with nobody on duty: over the whole window, the members
// who may take it over and a PIN pad. What lies below stays as it is (the
// cart, the shift); nothing reaches it until someone is back on duty.
FocusScope {
    id: root
    objectName: "lockScreen"

    required property CashierDesk desk

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }
    // Clicks, wheels and hovers stop here.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }

    // It takes the keys as it shows.
    Component.onCompleted: forceActiveFocus()

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - Theme.space48 * 2, 1100)
        spacing: Theme.space24

        ColumnLayout {
            spacing: Theme.space4
            Layout.alignment: Qt.AlignHCenter
            Icon {
                name: "lock"
                size: 32
                color: Theme.primary
                Layout.alignment: Qt.AlignHCenter
            }
            Heading {
                objectName: "lockBusinessName"
                level: "page"
                text: Shell.businessName
                visible: text.length > 0
                horizontalAlignment: Text.AlignHCenter
                Layout.alignment: Qt.AlignHCenter
            }
            BodyText {
                text: qsTr("Who is at the till?")
                color: Theme.textMuted
                horizontalAlignment: Text.AlignHCenter
                Layout.alignment: Qt.AlignHCenter
            }
        }

        MemberPinPicker {
            id: picker
            objectName: "lockPicker"
            focus: true
            members: root.desk ? root.desk.members : []
            lockSeconds: root.desk ? root.desk.lockSeconds : 0
            checking: root.desk ? root.desk.checking : false
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignHCenter
            onPinGiven: (memberId, pin) => root.desk.requestUnlock(memberId, pin)
        }
        Connections {
            target: root.desk
            function onUnlockChecked(check) { picker.showResult(check) }
        }

        BodyText {
            objectName: "lockProblem"
            visible: root.desk !== null && root.desk.problem.length > 0
            text: root.desk ? root.desk.problem : ""
            color: Theme.error
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
    }
}
