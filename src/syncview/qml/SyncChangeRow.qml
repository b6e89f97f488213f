import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell

// One change of the sync queue: what it is, which record, since when, how
// often it went out and what the server last said, with the one action the
// row allows.
Item {
    id: root

    required property var change
    required property int index
    // "setAside" on the waiting change the server refused, "sendAgain" on a
    // set-aside one; nothing otherwise.
    property string action: ""
    property bool busy: false

    signal actionClicked()

    implicitHeight: line.implicitHeight + 2 * Theme.space12

    Separator {
        visible: root.index > 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }

    RowLayout {
        id: line
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: Theme.space16
        anchors.rightMargin: Theme.space16
        spacing: Theme.space16

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            BodyText {
                text: root.change.what + "  ·  " + root.change.record
                color: Theme.textStrong
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
                Layout.fillWidth: true
            }
            SmallText {
                text: (root.action === "sendAgain" ? "Made " + root.change.since + "  ·  set aside " + root.change.setAsideAt
                                                   : "Waiting since " + root.change.since)
                      + "  ·  " + (root.change.attempts === 1 ? "1 try" : root.change.attempts + " tries")
                Layout.fillWidth: true
            }
            SmallText {
                objectName: "changeError"
                visible: root.change.error.length > 0
                text: (root.change.status > 0 ? root.change.status + "  ·  " : "") + root.change.error
                color: Theme.error
                Layout.fillWidth: true
            }
        }

        AppButton {
            objectName: root.action === "setAside" ? "setAsideButton" : "sendAgainButton"
            visible: root.action.length > 0
            text: root.action === "setAside" ? "Set aside" : "Send again"
            iconName: root.action === "setAside" ? "low_priority" : "replay"
            variant: root.action === "setAside" ? "dangerOutline" : "outline"
            enabled: !root.busy
            Layout.alignment: Qt.AlignVCenter
            onClicked: root.actionClicked()
        }
    }
}
