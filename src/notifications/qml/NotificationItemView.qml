import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tendaro
import Tendaro.Shell

// One notice in the panel: its category picture on a badge of its level,
// the title (bold while unread) and body on two lines at most, and its age
// with the exact time as a tooltip. Dismissing shows on hover or focus.
T.AbstractButton {
    id: item

    required property int index
    required property string notificationId
    required property int tone
    required property string title
    required property string body
    required property string link
    required property bool isRead
    required property string age
    required property string exactTime
    required property string picture

    readonly property color levelColour: Theme.toneColors[tone]
    readonly property bool showDismiss: item.hovered || item.activeFocus || dismissButton.activeFocus

    signal activated(string id)
    signal dismissed(string id)

    objectName: "notification:" + notificationId
    implicitHeight: row.implicitHeight + Theme.space24
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.ListItem
    Accessible.name: {
        const spoken = title + (body.length > 0 ? ". " + body : "") + ". " + age;
        return isRead ? spoken : qsTr("Unread: %1").arg(spoken);
    }
    onClicked: item.activated(item.notificationId)
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onDeletePressed: item.dismissed(item.notificationId)

    background: Rectangle {
        color: item.hovered ? Theme.hover : item.isRead ? "transparent" : Theme.primaryWash
        Separator {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
        FocusRing {
            anchors.margins: 1
            baseRadius: 2
            visible: item.visualFocus
        }
    }

    contentItem: Item {
        RowLayout {
            id: row
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: Theme.space16
            anchors.rightMargin: Theme.space12
            spacing: Theme.space12

            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 36
                implicitHeight: 36
                radius: 18
                color: Theme.toneFills[item.tone]
                Icon {
                    anchors.centerIn: parent
                    name: item.picture
                    size: Theme.iconSize
                    color: item.levelColour
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Text {
                    objectName: "notificationTitle"
                    text: item.title
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                    font.weight: item.isRead ? Font.Medium : Font.Bold
                    color: Theme.textStrong
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                }
                SmallText {
                    visible: item.body.length > 0
                    text: item.body
                    color: Theme.text
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                SmallText {
                    id: ageText
                    text: item.age
                    Layout.topMargin: 2
                    HoverHandler {
                        id: ageHover
                    }
                    ToolTipText {
                        text: item.exactTime
                        visible: ageHover.hovered
                    }
                }
            }

            Item {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 28
                implicitHeight: 28

                Rectangle {
                    objectName: "unreadDot"
                    visible: !item.isRead && !item.showDismiss
                    anchors.centerIn: parent
                    width: 8
                    height: 8
                    radius: 4
                    color: Theme.primary
                    Accessible.role: Accessible.Indicator
                    Accessible.name: qsTr("Unread")
                }
                IconButton {
                    id: dismissButton
                    objectName: "dismissNotification"
                    visible: item.showDismiss
                    anchors.centerIn: parent
                    size: Theme.controlHeightTiny
                    iconName: "close"
                    label: qsTr("Dismiss notification")
                    onClicked: item.dismissed(item.notificationId)
                }
            }
        }
    }
}
