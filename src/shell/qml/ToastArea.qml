pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell

// Toasts in the corner the appearance settings name, at most the number
// they allow at once; the newest nearest the edge.
Item {
    id: root

    readonly property string position: Shell.theme.notificationPosition
    readonly property bool atTop: position.indexOf("top") === 0
    readonly property bool atStart: position.indexOf("left") >= 0
    readonly property bool centred: position.indexOf("center") >= 0

    ListView {
        id: list
        objectName: "toasts"
        width: Math.min(380, root.width - 32)
        height: contentHeight
        interactive: false
        spacing: Shell.theme.notificationExpanded ? Theme.space12 : Theme.space8
        verticalLayoutDirection: root.atTop ? ListView.TopToBottom : ListView.BottomToTop
        model: Shell.toasts
        anchors.margins: Theme.space16
        anchors.top: root.atTop ? parent.top : undefined
        anchors.bottom: root.atTop ? undefined : parent.bottom
        anchors.left: root.atStart ? parent.left : undefined
        anchors.right: !root.atStart && !root.centred ? parent.right : undefined
        anchors.horizontalCenter: root.centred ? parent.horizontalCenter : undefined

        add: Transition {
            enabled: !Theme.reducedMotion
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.durationMedium }
        }

        delegate: Card {
            id: toast

            required property int toastId
            required property string text
            required property int tone
            required property int index

            objectName: "toast"
            visible: index >= list.count - Shell.theme.visibleToasts
            width: list.width
            height: visible ? row.implicitHeight + Theme.space24 : 0
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text

            RowLayout {
                id: row
                anchors.fill: parent
                anchors.leftMargin: Theme.space16
                anchors.rightMargin: Theme.space8
                spacing: Theme.space12
                Icon {
                    name: Theme.toneIcon(toast.tone)
                    color: Theme.toneColors[toast.tone]
                }
                BodyText {
                    text: toast.text
                    color: Theme.textStrong
                    Layout.fillWidth: true
                }
                IconButton {
                    iconName: "close"
                    label: qsTr("Dismiss")
                    size: 32
                    onClicked: Shell.toasts.dismiss(toast.toastId)
                }
            }
        }
    }
}
