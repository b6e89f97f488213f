import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.SyncView

// One change of the sync queue: what it is, which record, since when, how
// often it went out and what the server last said, with the one action the
// row allows.
Item {
    id: root

    required property var change
    required property int index
    // Set aside on the waiting change the server refused, send again on a
    // set-aside one; nothing otherwise.
    readonly property int action: change.action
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
                text: root.change.timeLine
                Layout.fillWidth: true
            }
            SmallText {
                objectName: "changeError"
                visible: text.length > 0
                text: root.change.errorLine
                color: Theme.error
                Layout.fillWidth: true
            }
        }

        AppButton {
            readonly property bool setsAside: root.action === SyncModel.SetAside
            objectName: setsAside ? "setAsideButton" : "sendAgainButton"
            visible: root.action !== SyncModel.NoAction
            text: root.change.actionText
            iconName: root.change.actionIcon
            variant: setsAside ? "dangerOutline" : "outline"
            enabled: !root.busy
            Layout.alignment: Qt.AlignVCenter
            onClicked: root.actionClicked()
        }
    }
}
