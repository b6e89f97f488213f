pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tendaro
import Tendaro.Shell
import Tendaro.SyncView

// "/admin/sync": the changes of this till still on their way to the server,
// in the order they go, and the ones set aside because the server refused
// them. Nothing here is ever thrown away.
ScreenFrame {
    id: root

    title: qsTr("Sync")
    focus: true
    error: queue.error

    actions: [
        AppButton {
            objectName: "syncScreenSyncNow"
            visible: queue.localStore
            text: qsTr("Sync now")
            iconName: "sync"
            busy: Shell.shop.status === ShopProvider.Syncing
            enabled: Shell.shop.syncButtonEnabled
            onClicked: queue.syncNow()
        }
    ]

    SyncModel {
        id: queue
        objectName: "syncQueueModel"
        shop: Shell.shop
        locale: Shell.locale
        onDone: message => Shell.toasts.show(message, Tone.Success)
    }

    // A queue as long as an offline week: its own scrolling list once it
    // outgrows most of the page, so only the rows in sight are built.
    component ChangeList: ListView {
        property real maxHeight: 480
        anchors.left: parent.left
        anchors.right: parent.right
        height: Math.min(contentHeight, maxHeight)
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
    }

    Flickable {
        id: body
        objectName: "syncBody"
        anchors.fill: parent
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: body.width
            spacing: Theme.space16

            RowLayout {
                Layout.fillWidth: true
                Layout.minimumHeight: Theme.controlHeight
                spacing: Theme.space8
                Icon {
                    name: Theme.syncIcon(queue.statusTone)
                    size: Theme.iconSize
                    color: Theme.syncColors[queue.statusTone]
                }
                BodyText {
                    objectName: "lastSyncedLine"
                    text: queue.lastSyncedLine
                    color: Theme.textStrong
                    Layout.fillWidth: true
                }
            }

            // KRA's invoices of the synced sales and credit notes.
            ColumnLayout {
                objectName: "kraBlock"
                visible: queue.kraShown
                Layout.fillWidth: true
                spacing: Theme.space8

                Heading {
                    text: qsTr("KRA invoices")
                    Layout.fillWidth: true
                }
                SmallText {
                    objectName: "kraLine"
                    text: queue.kraLine
                    color: Theme.textStrong
                    Layout.fillWidth: true
                }
                Card {
                    objectName: "kraRefusedList"
                    visible: queue.kraRefusals.length > 0
                    padding: 0
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.space4
                    implicitHeight: kraList.height

                    ChangeList {
                        id: kraList
                        maxHeight: Math.max(body.height * 0.5, 200)
                        model: queue.kraRefusals
                        delegate: Item {
                            id: refusal
                            required property var modelData
                            required property int index
                            objectName: "kraRefusal:" + index
                            width: kraList.width
                            implicitHeight: refusalLine.implicitHeight + 2 * Theme.space12

                            Separator {
                                visible: refusal.index > 0
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                            }
                            RowLayout {
                                id: refusalLine
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                anchors.leftMargin: Theme.space16
                                anchors.rightMargin: Theme.space16
                                spacing: Theme.space16

                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    RowLayout {
                                        spacing: Theme.space8
                                        Layout.fillWidth: true
                                        BodyText {
                                            text: refusal.modelData.record
                                            color: Theme.textStrong
                                            font.weight: Font.DemiBold
                                            elide: Text.ElideRight
                                            wrapMode: Text.NoWrap
                                        }
                                        SmallText {
                                            text: refusal.modelData.timeLine
                                            Layout.fillWidth: true
                                        }
                                    }
                                    SmallText {
                                        objectName: "kraReason"
                                        text: refusal.modelData.reason
                                        color: Theme.error
                                        Layout.fillWidth: true
                                    }
                                }
                                AppButton {
                                    objectName: "kraSendAgain"
                                    visible: refusal.modelData.canSend
                                    text: qsTr("Send again")
                                    iconName: "replay"
                                    variant: "outline"
                                    enabled: !queue.busy
                                    Layout.alignment: Qt.AlignVCenter
                                    onClicked: queue.sendToKraAgain(refusal.modelData.kind, refusal.modelData.id)
                                }
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.space8

                Heading {
                    text: queue.waitingTitle
                    Layout.fillWidth: true
                }
                SmallText {
                    text: qsTr("Changes go to the server in this order. A change the server refuses holds back the ones after it until you set it aside.")
                    Layout.fillWidth: true
                }
                Card {
                    objectName: "waitingList"
                    padding: 0
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.space4
                    implicitHeight: queue.waiting.length > 0 ? waitingList.height : emptyWaiting.implicitHeight + 2 * Theme.space16

                    ChangeList {
                        id: waitingList
                        maxHeight: Math.max(body.height * 0.7, 240)
                        model: queue.waiting
                        delegate: SyncChangeRow {
                            required property var modelData
                            objectName: "waitingChange:" + index
                            width: waitingList.width
                            change: modelData
                            busy: queue.busy
                            onActionClicked: queue.setAsideChange(modelData.id)
                        }
                    }
                    BodyText {
                        id: emptyWaiting
                        objectName: "nothingWaiting"
                        visible: queue.waiting.length === 0
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.margins: Theme.space16
                        text: queue.waitingEmptyText
                        color: Theme.textMuted
                    }
                }
            }

            ColumnLayout {
                visible: queue.localStore
                Layout.fillWidth: true
                Layout.topMargin: Theme.space8
                spacing: Theme.space8

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.space12
                    Heading {
                        text: queue.setAsideTitle
                        Layout.fillWidth: true
                    }
                    AppButton {
                        objectName: "exportSetAside"
                        text: qsTr("Export JSON")
                        iconName: "download"
                        variant: "outline"
                        enabled: queue.setAside.length > 0 && !queue.busy
                        onClicked: queue.exportSetAside()
                    }
                }
                SmallText {
                    text: qsTr("Changes the server refused. They stay on this till until you send them again.")
                    Layout.fillWidth: true
                }
                Card {
                    objectName: "setAsideList"
                    padding: 0
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.space4
                    implicitHeight: queue.setAside.length > 0 ? asideList.height : emptyAside.implicitHeight + 2 * Theme.space16

                    ChangeList {
                        id: asideList
                        maxHeight: Math.max(body.height * 0.7, 240)
                        model: queue.setAside
                        delegate: SyncChangeRow {
                            required property var modelData
                            objectName: "setAsideChange:" + index
                            width: asideList.width
                            change: modelData
                            busy: queue.busy
                            onActionClicked: queue.sendAgain(modelData.id)
                        }
                    }
                    BodyText {
                        id: emptyAside
                        visible: queue.setAside.length === 0
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.margins: Theme.space16
                        text: qsTr("Nothing set aside.")
                        color: Theme.textMuted
                    }
                }
            }

            Item {
                implicitHeight: Theme.space16
            }
        }
    }
}
